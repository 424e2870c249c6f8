# compare_by naming a column is --compare-by of that column: the same
# families, the same failures, the same messages.

site_dir <- function() {
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  dir
}

# Four data sets at two sites, the site a column of every row.
two_sites <- function() {
  frame <- generated_batch(data_sets = 4L)
  frame$site <- ifelse(frame$sample %in% c("site-0", "site-2"), "north", "south")
  frame
}

# The comparisons' and shared estimates' numbers are the document's, as
# exact doubles.
expect_comparisons_exact <- function(fit, numbers) {
  comparisons <- as.data.frame(fit, table = "comparisons")
  expect_equal(nrow(comparisons), sum(grepl("^/comparisons/[0-9]+/hypothesis$", names(numbers))))
  for (field in c("family", "hypothesis", "statistic", "df", "p_value"))
    expect_values_exact(comparisons[[field]], sprintf("/comparisons/%d/%s", seq_len(nrow(comparisons)) - 1L, field),
                        numbers)
  shared <- as.data.frame(fit, table = "shared")
  pattern <- "^/comparisons/([0-9]+)/shared/([0-9]+)/estimate$"
  expect_equal(nrow(shared), sum(grepl(pattern, names(numbers))))
  places <- sub(pattern, "\\1/shared/\\2", grep(pattern, names(numbers), value = TRUE))
  for (field in c("estimate", "conf_low", "conf_high"))
    expect_values_exact(shared[[field]], sprintf("/comparisons/%s/%s", places, field), numbers)
  pairwise <- as.data.frame(fit, table = "pairwise")
  pattern <- "^/comparisons/([0-9]+)/pairwise/([0-9]+)/p_value_holm$"
  expect_equal(nrow(pairwise), sum(grepl(pattern, names(numbers))))
  places <- sub(pattern, "\\1/pairwise/\\2", grep(pattern, names(numbers), value = TRUE))
  for (field in c("statistic", "df", "p_value"))
    expect_values_exact(pairwise[[field]], sprintf("/comparisons/%s/%s", places, field), numbers)
}

test_that("a column's families are those of --compare-by, from a frame and from a file", {
  skip_without_command()
  dir <- site_dir()
  frame <- two_sites()
  write_exact_csv(frame, file.path(dir, "data"))
  cases <- list(
    list(args = c("--compare-by", "site"), call = list(compare_by = "site")),
    list(args = c("--compare-by", "site", "--share", "K,P,curve,A", "--pairwise"),
         call = list(compare_by = "site", share = "K,P,curve,A", pairwise = TRUE))
  )
  old <- setwd(dir)
  on.exit(setwd(old))
  for (case in cases) {
    text <- command_output("--json", c(case$args, "data"), dir)
    numbers <- exact_json(text)
    info <- paste(case$args, collapse = " ")
    from_frame <- do.call(tarnek_fit, c(list(frame), case$call))
    expect_identical(tarnek_json(from_frame), text, info = info)
    expect_comparisons_exact(from_frame, numbers)
    expect_identical(unique(as.data.frame(from_frame, table = "comparisons")$family), c("north", "south"))
    from_file <- do.call(tarnek_fit, c(list("data"), case$call))
    expect_identical(tarnek_json(from_file), text, info = info)
    expect_comparisons_exact(from_file, numbers)
  }
})

test_that("TRUE is one family of every data set, as --compare", {
  skip_without_command()
  dir <- site_dir()
  frame <- two_sites()
  write_exact_csv(frame, file.path(dir, "data"))
  text <- command_output("--json", c("--compare", "data"), dir)
  fit <- tarnek_fit(frame, compare_by = TRUE)
  expect_identical(tarnek_json(fit), text)
  expect_comparisons_exact(fit, exact_json(text))
  # "all" is a column's name like any other.
  expect_error(tarnek_fit(frame, compare_by = "all"), "missing column 'all'", class = "tarnek_input_error")
})

test_that("a data set naming two families, or none, fails as the command fails it", {
  skip_without_command()
  dir <- site_dir()
  frame <- two_sites()
  frame$site[frame$sample == "site-1"][2] <- "north"
  frame$site[frame$sample == "site-3"][1] <- ""
  write_exact_csv(frame, file.path(dir, "data"))
  text <- command_output("--json", c("--compare-by", "site", "data"), dir)
  fit <- tarnek_fit(frame, compare_by = "site")
  expect_identical(tarnek_json(fit), text)
  errors <- as.data.frame(fit, table = "errors")
  expect_identical(errors$data_set, c("data:site-1", "data:site-3"))
  expect_match(errors$error[[1]], "differs from 'south' on line .*: the rows of a data set name one family")
  expect_match(errors$error[[2]], "empty family name in column 'site'")
  expect_comparisons_exact(fit, exact_json(text))
})

test_that("data without the column is an input error with the command's message", {
  skip_without_command()
  dir <- site_dir()
  frame <- generated_batch(data_sets = 2L)
  write_exact_csv(frame, file.path(dir, "data"))
  # The command fails its one data set with the message; the package's
  # call fails with it.
  numbers <- exact_json(command_output("--json", c("--compare-by", "site", "data"), dir))
  expected <- json_text(numbers, "/data_sets/0/error")
  expect_identical(expected, "data:1: missing column 'site', whose values name the families compared")
  old <- setwd(dir)
  on.exit(setwd(old))
  for (data in list(frame, "data")) {
    raised <- tryCatch(tarnek_fit(data, compare_by = "site"), tarnek_input_error = function(e) e)
    expect_s3_class(raised, "tarnek_input_error")
    expect_identical(conditionMessage(raised), expected)
  }
})

test_that("a column name is a string; a named string is a family by name", {
  frame <- generated_batch(data_sets = 2L)
  for (value in list(NA_character_, ""))
    expect_error(tarnek_fit(frame, compare_by = value), "^compare_by: expected a column name",
                 class = "tarnek_option_error")
  names <- tarnek_fit(frame)$names
  one <- tarnek_fit(frame, compare_by = stats::setNames("a", names[[1]]))
  expect_identical(unique(as.data.frame(one, table = "comparisons")$family), "a")
  expect_false(is.null(tarnek_fit(frame, compare_by = FALSE)$names))
  expect_equal(nrow(as.data.frame(tarnek_fit(frame, compare_by = FALSE), table = "comparisons")), 0L)
})
