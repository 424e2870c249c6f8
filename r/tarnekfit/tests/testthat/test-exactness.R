# The package's tables and document are tarnek-fit's own, to the last bit.

# Every table of `fit` holds the document's values exactly, row for row.
expect_tables_exact <- function(fit, numbers) {
  names <- fit$names
  place <- function(data_set) match(data_set, names) - 1L

  estimates <- as.data.frame(fit, table = "estimates")
  expect_rows_exact(estimates, numbers, "estimates",
                    c("term", "estimate", "limit", "std_error", "std_error_observed", "conf_low", "conf_high",
                      "conf_method", "wald_low", "wald_high"))
  expect_rows_exact(as.data.frame(fit, table = "tests"), numbers, "tests", c("name", "statistic", "df", "p_value"))
  expect_rows_exact(as.data.frame(fit, table = "diagnostics"), numbers, "diagnostics",
                    c("series", "test", "statistic", "p_value"))
  expect_rows_exact(as.data.frame(fit, table = "residuals"), numbers, "residuals",
                    c("conc", "rate", "type", "fitted", "residual"))

  models <- as.data.frame(fit, table = "models")
  model_fields <- c("converged", "evaluations", "logLik", "AIC", "AICc", "BIC", "n_params", "k_limit")
  fitted_models <- grep("^/data_sets/[0-9]+/models/model[0-9]/logLik$", names(numbers), value = TRUE)
  expect_equal(nrow(models), length(fitted_models))
  for (field in model_fields)
    expect_values_exact(models[[field]],
                        sprintf("/data_sets/%d/models/%s/%s", place(models$data_set), models$model, field), numbers)

  parameters <- as.data.frame(fit, table = "parameters")
  expect_equal(nrow(parameters), sum(grepl("^/data_sets/[0-9]+/models/model[0-9]/parameters/", names(numbers))))
  expect_values_exact(parameters$estimate,
                      sprintf("/data_sets/%d/models/%s/parameters/%s", place(parameters$data_set), parameters$model,
                              parameters$parameter), numbers)

  covariance <- as.data.frame(fit, table = "covariance")
  expect_equal(nrow(covariance), sum(grepl("^/data_sets/[0-9]+/covariance/", names(numbers))))
  terms <- c(A = 0L, B = 1L, K = 2L)
  cells <- sprintf("%d/%d", terms[covariance$term_1], terms[covariance$term_2])
  expect_values_exact(covariance$covariance,
                      sprintf("/data_sets/%d/covariance/%s", place(covariance$data_set), cells), numbers)
  expect_values_exact(covariance$correlation,
                      sprintf("/data_sets/%d/correlation/%s", place(covariance$data_set), cells), numbers)

  data_sets <- as.data.frame(fit, table = "data_sets")
  expect_equal(data_sets$data_set, names)
  at <- sprintf("/data_sets/%d/", seq_along(names) - 1L)
  for (field in c("n12", "n13", "n_other")) expect_values_exact(data_sets[[field]], paste0(at, field), numbers)
  present <- function(pointers) pointers %in% names(numbers)
  for (pair in list(c("variance_12C", "variances/12C"), c("variance_13C", "variances/13C"),
                    c("start_B", "start/B"), c("start_K", "start/K"), c("model3_slope", "model3_line/slope"),
                    c("model3_intercept", "model3_line/intercept"))) {
    pointers <- paste0(at, pair[[2]])
    # A data set that failed has none of these at all (null above them).
    expect_values_exact(data_sets[[pair[[1]]]][present(pointers)], pointers[present(pointers)], numbers)
    expect_true(all(is.na(data_sets[[pair[[1]]]][!present(pointers)])))
  }

  warnings <- as.data.frame(fit, table = "warnings")
  expect_equal(nrow(warnings), sum(grepl("^/data_sets/[0-9]+/warnings/", names(numbers))))
  errors <- as.data.frame(fit, table = "errors")
  failed <- names(numbers)[grepl("^/data_sets/[0-9]+/error$", names(numbers)) & numbers != "null"]
  expect_equal(nrow(errors), length(failed))
  expect_values_exact(errors$error, sprintf("/data_sets/%d/error", place(errors$data_set)), numbers)

  # tidy() is the estimates under broom's names.
  tidied <- tidy(fit)
  expect_identical(tidied$std.error, estimates$std_error)
  expect_identical(tidied$conf.low, estimates$conf_low)
  expect_identical(tidied$conf.high, estimates$conf_high)
}

# The curves are the rows of --curves-csv, exactly.
expect_curves_exact <- function(fit, csv_text) {
  rows <- exact_csv(csv_text)
  expect_equal(rows[[1]], c("data_set", "series", "conc", "fitted", "conf_low", "conf_high"))
  rows <- rows[-1]
  curves <- as.data.frame(fit, table = "curves")
  expect_equal(nrow(curves), length(rows))
  column <- function(i) vapply(rows, function(r) if (length(r) >= i && nzchar(r[[i]])) r[[i]] else "null", "")
  expect_identical(curves$data_set, column(1L))
  expect_identical(curves$series, column(2L))
  for (i in 3:6) {
    got <- vapply(curves[[i]], function(v) if (is.na(v)) "null" else sprintf("%a", v), "")
    expect_identical(unname(got), column(i))
  }
}

test_that("a file's fit is the command's document byte for byte, and every table holds its numbers", {
  skip_without_command()
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  file.copy(example_path(), file.path(dir, "ch4mm.csv"))
  text <- command_output("--json", "ch4mm.csv", dir)
  old <- setwd(dir)
  on.exit(setwd(old))
  fit <- tarnek_fit("ch4mm.csv")
  expect_identical(tarnek_json(fit), text)
  expect_tables_exact(fit, exact_json(text))
  expect_curves_exact(fit, command_output("--curves-csv", "ch4mm.csv", dir))
})

test_that("the example read with read.csv gives the command's estimates", {
  skip_without_command()
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  numbers <- exact_json(command_output("--json", example_path(), dir))
  fit <- tarnek_fit(utils::read.csv(example_path()))
  expect_equal(fit$names, "data:peat-1")
  expect_rows_exact(tidy(fit), numbers, "estimates", c("term", "estimate"))
  estimates <- as.data.frame(fit)
  expect_rows_exact(estimates, numbers, "estimates",
                    c("term", "estimate", "std_error", "std_error_observed", "conf_low", "conf_high"))
  expect_rows_exact(as.data.frame(fit, table = "tests"), numbers, "tests", c("statistic", "p_value"))
})

test_that("a generated batch in a data frame is the command's batch of the same table", {
  skip_without_command()
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  frame <- generated_batch()
  write_exact_csv(frame, file.path(dir, "data"))
  text <- command_output("--json", "data", dir)
  numbers <- exact_json(text)
  for (threads in list(NULL, 1L, 3L)) {
    fit <- tarnek_fit(frame, threads = threads)
    expect_identical(tarnek_json(fit), text)
  }
  expect_tables_exact(fit, numbers)
  expect_curves_exact(fit, command_output("--curves-csv", "data", dir))
  expect_equal(length(fit$names), 24L)
  expect_true("data:site-5" %in% as.data.frame(fit, table = "errors")$data_set)
})

test_that("the options reach the analysis as the command's do", {
  skip_without_command()
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  frame <- generated_batch(data_sets = 4L)
  write_exact_csv(frame, file.path(dir, "data"))
  cases <- list(
    list(args = c("--level", "0.9"), call = list(level = 0.9)),
    list(args = "--no-intervals", call = list(intervals = FALSE)),
    list(args = c("--bootstrap", "19", "--seed", "5"), call = list(bootstrap = 19, seed = 5)),
    list(args = c("--start", "0.1,0.05"), call = list(start = c(0.1, 0.05)))
  )
  for (case in cases) {
    text <- command_output("--json", c(case$args, "data"), dir)
    fit <- do.call(tarnek_fit, c(list(frame), case$call))
    expect_identical(tarnek_json(fit), text, info = paste(case$args, collapse = " "))
  }
})

test_that("the comparisons are the command's", {
  skip_without_command()
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  frame <- generated_batch(data_sets = 4L)
  write_exact_csv(frame, file.path(dir, "data"))
  text <- command_output("--json", c("--compare", "--share", "K,curve", "--pairwise", "data"), dir)
  numbers <- exact_json(text)
  fit <- tarnek_fit(frame, compare_by = TRUE, share = "K,curve", pairwise = TRUE)
  expect_identical(tarnek_json(fit), text)
  comparisons <- as.data.frame(fit, table = "comparisons")
  expect_equal(nrow(comparisons), sum(grepl("^/comparisons/[0-9]+/hypothesis$", names(numbers))))
  for (field in c("family", "hypothesis", "statistic", "df", "p_value"))
    expect_values_exact(comparisons[[field]], sprintf("/comparisons/%d/%s", seq_len(nrow(comparisons)) - 1L, field),
                        numbers)
  shared <- as.data.frame(fit, table = "shared")
  pattern <- "^/comparisons/([0-9]+)/shared/([0-9]+)/estimate$"
  expect_equal(nrow(shared), sum(grepl(pattern, names(numbers))))
  places <- sub(pattern, "\\1/shared/\\2", grep(pattern, names(numbers), value = TRUE))
  expect_values_exact(shared$estimate, sprintf("/comparisons/%s/estimate", places), numbers)
  expect_true(nrow(as.data.frame(fit, table = "pairwise")) > 0L)
  # Families of one's own: each family's comparison is that of its data sets alone.
  halves <- stats::setNames(c("a", "a", "b", NA), fit$names)
  by_family <- tarnek_fit(frame, compare_by = halves)
  first <- frame[frame$sample %in% c("site-0", "site-1"), ]
  alone <- tarnek_fit(first, compare_by = function(name) "a")
  expect_identical(as.data.frame(by_family, table = "comparisons")[1:3, ],
                   as.data.frame(alone, table = "comparisons"))
})
