# What the package reads, and what it says of input it cannot use: the
# command's messages, as R conditions or as rows of the errors table.

# The command's errors of the data sets of `frame` written as a CSV file named data.
command_errors <- function(frame, dir, args = character()) {
  write_exact_csv(frame, file.path(dir, "data"))
  numbers <- exact_json(command_output("--json", c(args, "data"), dir))
  pointers <- grep("^/data_sets/[0-9]+/error$", names(numbers), value = TRUE)
  pointers <- pointers[numbers[pointers] != "null"]
  vapply(pointers, function(p) json_text(numbers, p), "", USE.NAMES = FALSE)
}

new_dir <- function() {
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  dir
}

test_that("other column names are read as --columns reads them", {
  skip_without_command()
  dir <- new_dir()
  frame <- generated_batch(data_sets = 5L)
  names(frame) <- c("Vial", "Substrate (mM)", "CH4", "Isotope")
  write_exact_csv(frame, file.path(dir, "data"))
  text <- command_output("--json", c("--columns", "conc=Substrate,rate=CH4,type=Isotope,sample=Vial", "data"), dir)
  fit <- tarnek_fit(frame, conc = "Substrate", rate = "CH4", type = "Isotope", sample = "Vial")
  expect_identical(tarnek_json(fit), text)
  expect_equal(unique(as.data.frame(fit, table = "data_sets")$conc_unit), "mM")
  # A path is read with the same names.
  old <- setwd(dir)
  on.exit(setwd(old))
  expect_identical(tarnek_json(tarnek_fit("data", conc = "Substrate", rate = "CH4", type = "Isotope",
                                          sample = "Vial")), text)
  # augment() gives the data's own names back.
  expect_equal(names(augment(fit))[1:4], c("data_set", "Substrate", "CH4", "Isotope"))
})

test_that("every kind of column reads as the same table in a CSV file", {
  frame <- generated_batch(data_sets = 3L)
  reference <- tarnek_json(tarnek_fit(frame))
  cases <- list(
    "type as doubles" = function(f) transform(f, type = as.double(type)),
    "type as text" = function(f) transform(f, type = as.character(type)),
    "type as a factor" = function(f) transform(f, type = factor(type)),
    "sample as a factor" = function(f) transform(f, sample = factor(sample)),
    "a list of columns" = function(f) as.list(f)
  )
  for (case in names(cases))
    expect_identical(tarnek_json(tarnek_fit(cases[[case]](frame))), reference, info = case)
  # A column the analysis does not use, of any kind, is the command's warning and nothing else.
  extra <- list(flag = rep(c(TRUE, NA), length.out = nrow(frame)), day = rep(as.Date("2026-12-01"), nrow(frame)))
  for (column in names(extra)) {
    with_extra <- frame
    with_extra[[column]] <- extra[[column]]
    warnings <- as.data.frame(tarnek_fit(with_extra), table = "warnings")$warning
    expect_true(sprintf("the column '%s' is not used", column) %in% warnings, info = column)
  }
})

test_that("text in a column of numbers fails its data set with the command's message", {
  skip_without_command()
  dir <- new_dir()
  frame <- data.frame(conc = c("0.1", "x", "0.3", "0.1", "0.2", "0.3"), rate = c(1, 0.9, 0.8, 0.1, 0.15, 0.2),
                      type = c(12L, 12L, 12L, 13L, 13L, 13L))
  fit <- tarnek_fit(frame)
  expect_identical(as.data.frame(fit, table = "errors")$error, command_errors(frame, dir))
  expect_match(fit$failed, "^data:3:1: ")
})

test_that("a data frame read with read.csv keeps its columns under R's names for them", {
  frame <- utils::read.csv(example_path())
  expect_true("conc..mM." %in% names(frame))
  fit <- tarnek_fit(frame)
  expect_equal(nrow(tidy(fit)), 4L)
  # With the header as it is, the units are the file's.
  kept <- tarnek_fit(utils::read.csv(example_path(), check.names = FALSE))
  expect_equal(as.data.frame(kept, table = "data_sets")$conc_unit, "mM")
  expect_identical(tidy(kept)$estimate, tidy(fit)$estimate)
})

test_that("a missing column is an input error with the command's message", {
  skip_without_command()
  dir <- new_dir()
  cases <- list(
    list(frame = data.frame(conc = 0.1, type = 12L), args = list()),
    list(frame = data.frame(rate = 0.1, type = 12L), args = list()),
    list(frame = data.frame(conc = 0.1, rate = 1, carbon = 12L), args = list()),
    list(frame = data.frame(Substrate = 0.1, rate = 1, type = 12L), args = list(conc = "Conc"))
  )
  for (case in cases) {
    columns <- paste(names(case$args), unlist(case$args), sep = "=", collapse = ",")
    expected <- command_errors(case$frame, dir, if (nzchar(columns)) c("--columns", columns) else character())
    raised <- tryCatch(do.call(tarnek_fit, c(list(case$frame), case$args)), tarnek_input_error = function(e) e)
    expect_s3_class(raised, "tarnek_error")
    expect_identical(conditionMessage(raised), expected)
    expect_match(conditionMessage(raised), "missing column")
  }
})

test_that("a repeated column and a file that cannot be read are input errors", {
  frame <- data.frame(0.1, 0.2, 1, 12L)
  names(frame) <- c("conc", "Concentration", "rate", "type")
  expect_error(tarnek_fit(frame), "^data:1:2: repeated column 'Concentration'$", class = "tarnek_input_error")
  missing <- file.path(tempdir(), "no-such-file.csv")
  raised <- tryCatch(tarnek_fit(missing), tarnek_input_error = function(e) e)
  expect_s3_class(raised, "tarnek_input_error")
  expect_true(startsWith(conditionMessage(raised), paste0(missing, ": ")))
  expect_error(tarnek_fit(tempdir()), "is a directory", class = "tarnek_input_error")
  expect_error(tarnek_fit(42), "^data: expected a data frame or a path, found numeric$", class = "tarnek_input_error")
  expect_error(tarnek_fit(list(conc = c(0.1, 0.2), rate = 1, type = c(12L, 13L))),
               "^the columns are not all of one length$", class = "tarnek_input_error")
})

test_that("an option the command refuses is an option error with the command's message", {
  skip_without_command()
  dir <- new_dir()
  write_exact_csv(generated_batch(data_sets = 2L), file.path(dir, "data"))
  frame <- generated_batch(data_sets = 2L)
  cases <- list(
    list(call = list(level = 2), args = c("--level", "2")),
    list(call = list(level = 0), args = c("--level", "0")),
    list(call = list(bootstrap = 2e6), args = c("--bootstrap", "2000000")),
    list(call = list(bootstrap = -1), args = c("--bootstrap", "-1")),
    list(call = list(compare_by = TRUE, share = "X"), args = c("--compare", "--share", "X")),
    list(call = list(compare_by = TRUE, share = c("K", "Q")), args = c("--compare", "--share", "K,Q"))
  )
  for (case in cases) {
    run <- run_command(c("--quiet", case$args, "data"), dir)
    expect_equal(run$status, 2L)
    expected <- sub("^--", "", run$stderr[[1]])
    raised <- tryCatch(do.call(tarnek_fit, c(list(frame), case$call)), tarnek_option_error = function(e) e)
    expect_s3_class(raised, "tarnek_error")
    expect_identical(conditionMessage(raised), expected, info = paste(case$args, collapse = " "))
  }
})

test_that("the package's own checks of its arguments are option errors", {
  frame <- generated_batch(data_sets = 1L)
  cases <- list(
    list(call = list(threads = 0), message = "^threads: expected a number of threads from 1 to 4096 or NULL"),
    list(call = list(threads = 1.5), message = "^threads: "),
    list(call = list(seed = -1), message = "^seed: "),
    list(call = list(seed = "12x"), message = "^seed: "),
    list(call = list(bootstrap = 2.5), message = "^bootstrap: expected a whole number of replicates"),
    list(call = list(conc = 3), message = "^conc: expected a column name"),
    list(call = list(compare_by = 3), message = "^compare_by: "),
    list(call = list(start = 1), message = "^start: ")
  )
  for (case in cases)
    expect_error(do.call(tarnek_fit, c(list(frame), case$call)), case$message, class = "tarnek_option_error")
  # A seed beyond a double's whole numbers, as text.
  expect_s3_class(tarnek_fit(frame, seed = "18446744073709551615"), "tarnek_fit")
})

test_that("a data set that fails is a row with its reason, never an error", {
  skip_without_command()
  dir <- new_dir()
  frame <- generated_batch(data_sets = 8L)
  fit <- tarnek_fit(frame)
  errors <- as.data.frame(fit, table = "errors")
  expect_equal(errors$data_set, "data:site-5")
  expect_identical(errors$error, command_errors(frame, dir))
  expect_false("data:site-5" %in% tidy(fit)$data_set)
  expect_equal(sum(!is.na(fit$failed)), 1L)
  expect_error(plot(fit, "data:site-5"), "failed", class = "tarnek_option_error")
})

test_that("an empty frame is an empty file: one data set without observations", {
  for (frame in list(data.frame(), data.frame(conc = numeric(), rate = numeric(), type = integer()))) {
    fit <- tarnek_fit(frame)
    expect_identical(as.data.frame(fit, table = "errors")$error, "data: no observations")
    expect_equal(nrow(tidy(fit)), 0L)
    expect_equal(names(tidy(fit))[1:2], c("data_set", "term"))
  }
})
