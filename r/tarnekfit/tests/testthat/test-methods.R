# tidy(), glance() and augment() under broom's names, and the fit's print,
# summary and plot.

test_that("tidy, glance and augment give the tables under broom's names", {
  fit <- tarnek_fit(generated_batch(data_sets = 6L))
  tidied <- tidy(fit)
  expect_equal(names(tidied)[1:6], c("data_set", "term", "estimate", "std.error", "std.error.observed", "conf.low"))
  expect_true(all(c("conf.high", "conf.method", "wald.low", "wald.high") %in% names(tidied)))
  expect_identical(tidied$estimate, as.data.frame(fit)$estimate)

  glanced <- glance(fit)
  expect_equal(names(glanced)[1:7], c("data_set", "model", "logLik", "AIC", "AICc", "BIC", "converged"))
  # The observations of both series, from which the information criteria
  # follow: AIC = 2k - 2 logLik, BIC = k log(n) - 2 logLik.
  data_sets <- as.data.frame(fit, table = "data_sets")
  expect_equal(glanced$nobs, (data_sets$n12 + data_sets$n13)[match(glanced$data_set, data_sets$data_set)])
  expect_equal(glanced$AIC, 2 * glanced$n.params - 2 * glanced$logLik, tolerance = 1e-12)
  expect_equal(glanced$BIC, log(glanced$nobs) * glanced$n.params - 2 * glanced$logLik, tolerance = 1e-12)

  augmented <- augment(fit)
  expect_equal(names(augmented), c("data_set", "conc", "rate", "type", ".fitted", ".resid"))
  expect_equal(augmented$.resid, augmented$rate - augmented$.fitted, tolerance = 1e-12)
  expect_identical(augmented$.fitted, as.data.frame(fit, table = "residuals")$fitted)
})

test_that("as.data.frame gives each table and refuses an unknown one", {
  fit <- tarnek_fit(generated_batch(data_sets = 2L), compare_by = TRUE)
  for (table in c("estimates", "models", "parameters", "covariance", "tests", "diagnostics", "residuals", "curves",
                  "data_sets", "warnings", "errors", "comparisons", "shared", "pairwise"))
    expect_s3_class(as.data.frame(fit, table = table), "data.frame")
  expect_error(as.data.frame(fit, table = "nothing"), "^table: expected one of", class = "tarnek_option_error")
})

test_that("print and summary show the estimates and the failures", {
  fit <- tarnek_fit(generated_batch(data_sets = 8L))
  printed <- capture.output(print(fit))
  expect_equal(printed[[1]], "<tarnek_fit: 8 data sets, 1 failed>")
  expect_true(any(grepl("data:site-0", printed, fixed = TRUE)))
  expect_true(any(startsWith(printed, "failed: data:site-5")))
  summarised <- capture.output(print(summary(fit)))
  expect_equal(summarised[[1]], "8 data sets, 1 failed; intervals at level 0.95")
  expect_true(any(grepl("equal_variances", summarised, fixed = TRUE)))
})

test_that("plot draws a data set by its name or place, and refuses one that does not exist", {
  fit <- tarnek_fit(generated_batch(data_sets = 3L))
  path <- tempfile(fileext = ".pdf")
  grDevices::pdf(path)
  plot(fit, "data:site-1")
  plot(fit, 3, log_x = TRUE)
  grDevices::dev.off()
  expect_gt(file.size(path), 1000)
  expect_error(plot(fit, 4), "^data_set: no data set 4: there are 3$", class = "tarnek_option_error")
  expect_error(plot(fit, "site-1"), "^data_set: no data set named 'site-1'$", class = "tarnek_option_error")
})

test_that("a fit read back from a file keeps the tables it had made", {
  fit <- tarnek_fit(generated_batch(data_sets = 2L))
  estimates <- tidy(fit)
  path <- tempfile(fileext = ".rds")
  saveRDS(fit, path)
  restored <- readRDS(path)
  expect_identical(tidy(restored), estimates)
  expect_error(tarnek_json(restored), "results are gone")
})

test_that("one data set's curves, made for its figure alone, are its rows of the whole table", {
  fit <- tarnek_fit(generated_batch(data_sets = 3L))
  alone <- tarnekfit:::data_set_curves(fit, 2L)
  whole <- as.data.frame(fit, table = "curves")
  rows <- whole[whole$data_set == "data:site-1", , drop = FALSE]
  rownames(rows) <- NULL
  expect_identical(alone, rows)
  expect_identical(tarnekfit:::data_set_curves(fit, 2L), rows)
})
