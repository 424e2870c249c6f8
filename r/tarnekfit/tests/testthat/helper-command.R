# What the tests share: the real tarnek-fit of the same build, run on the
# same input, is the reference for every number. Its numbers are compared as
# exact doubles: exact_numbers writes each of the command's numbers as C's
# "%a" does, and R's sprintf("%a") writes a table's double the same way, so
# that no decimal is read back in R.

source_dir <- function() {
  dir <- Sys.getenv("TARNEK_SOURCE_DIR")
  if (nzchar(dir)) return(dir)
  normalizePath(file.path(testthat::test_path(), "..", "..", "..", ".."), mustWork = FALSE)
}

tool <- function(variable, name) {
  path <- Sys.getenv(variable)
  if (!nzchar(path)) path <- file.path(source_dir(), "build", name)
  path
}

tarnek_fit_binary <- function() tool("TARNEK_FIT", "tarnek-fit")
exact_numbers_binary <- function() tool("TARNEK_EXACT_NUMBERS", "tests/exact_numbers")

skip_without_command <- function() {
  testthat::skip_if_not(file.exists(tarnek_fit_binary()), "tarnek-fit of this build is not at hand")
  testthat::skip_if_not(file.exists(exact_numbers_binary()), "exact_numbers of this build is not at hand")
}

example_path <- function(name = "ch4mm.csv") file.path(source_dir(), "examples", name)

# tarnek-fit with `args` in `dir`: its status, standard output and error.
run_command <- function(args, dir) {
  out <- tempfile()
  err <- tempfile()
  old <- setwd(dir)
  on.exit(setwd(old))
  status <- system2(tarnek_fit_binary(), args, stdout = out, stderr = err)
  list(status = status, stdout = readLines(out, warn = FALSE), stderr = readLines(err, warn = FALSE))
}

# The text of the file an output option of the command writes for `args`.
command_output <- function(option, args, dir) {
  path <- file.path(dir, "command.out")
  unlink(path)
  run <- run_command(c("--quiet", option, shQuote(path), args), dir)
  testthat::expect_true(run$status %in% c(0L, 1L), info = paste(run$stderr, collapse = "\n"))
  text <- readChar(path, file.size(path), useBytes = TRUE)
  Encoding(text) <- "UTF-8"
  text
}

# The command's numbers, by their JSON pointer, as exact text.
exact_json <- function(json_text) {
  path <- tempfile(fileext = ".json")
  writeBin(charToRaw(enc2utf8(json_text)), path)
  lines <- system2(exact_numbers_binary(), c("json", shQuote(path)), stdout = TRUE)
  parts <- strsplit(lines, "\t", fixed = TRUE)
  stats::setNames(vapply(parts, `[`, "", 2L), vapply(parts, `[`, "", 1L))
}

# The rows of a CSV text with its numbers as exact text; the header first.
exact_csv <- function(csv_text) {
  path <- tempfile(fileext = ".csv")
  writeBin(charToRaw(enc2utf8(csv_text)), path)
  lines <- system2(exact_numbers_binary(), c("csv", shQuote(path)), stdout = TRUE)
  strsplit(lines, "\t", fixed = TRUE)
}

# A table's value as exact_numbers writes a JSON value.
exact_value <- function(value) {
  if (is.list(value)) return("list")
  if (is.na(value)) return("null")
  if (is.logical(value)) return(if (value) "true" else "false")
  if (is.character(value)) return(paste0("s:", gsub("\n", "\\\\n", gsub("\t", "\\\\t", gsub("\\\\", "\\\\\\\\", value)))))
  sprintf("%a", as.double(value))
}

# The text at `pointer` of the document exact_json read.
json_text <- function(numbers, pointer) {
  value <- numbers[[pointer]]
  stopifnot(startsWith(value, "s:"))
  gsub("\\\\n", "\n", gsub("\\\\t", "\t", substring(value, 3L)))
}

# Every value is the document's at its pointer.
expect_values_exact <- function(values, pointers, numbers) {
  got <- vapply(values, exact_value, "")
  wanted <- unname(numbers[pointers])
  wanted[is.na(wanted)] <- "(absent)"
  mismatched <- which(got != wanted)
  testthat::expect_equal(length(mismatched), 0L,
                         info = paste(pointers[head(mismatched)], got[head(mismatched)], wanted[head(mismatched)]))
}

# Every number, truth and null of the JSON's arrays `key` of each data set
# is the table's value in the same row and column, and the table has a row
# for each element, in order.
expect_rows_exact <- function(table, numbers, key, fields) {
  pattern <- paste0("^/data_sets/([0-9]+)/", key, "/([0-9]+)/([^/]+)$")
  wanted <- numbers[grepl(pattern, names(numbers))]
  wanted <- wanted[sub(pattern, "\\3", names(wanted)) %in% fields]
  rows <- unique(sub(pattern, "\\1/\\2", names(wanted)))
  testthat::expect_equal(nrow(table), length(rows))
  row_of <- match(sub(pattern, "\\1/\\2", names(wanted)), rows)
  field_of <- sub(pattern, "\\3", names(wanted))
  got <- vapply(seq_along(wanted), function(i) exact_value(table[[field_of[i]]][[row_of[i]]]), "")
  mismatched <- which(got != wanted)
  testthat::expect_equal(length(mismatched), 0L,
                         info = paste(names(wanted)[head(mismatched)], got[head(mismatched)], wanted[head(mismatched)]))
  invisible(length(wanted))
}

# A batch of data sets of many shapes in one frame with a sample column:
# eight concentrations a series, noise of several sizes, a few missing rates,
# and one data set that cannot be analysed (a single 13C observation).
generated_batch <- function(data_sets = 24L, seed = 7L) {
  old <- if (exists(".Random.seed", envir = globalenv())) get(".Random.seed", envir = globalenv()) else NULL
  on.exit(if (!is.null(old)) assign(".Random.seed", old, envir = globalenv()))
  set.seed(seed)
  concs <- c(0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5)
  rows <- list()
  for (i in seq_len(data_sets) - 1L) {
    a <- stats::runif(1, 0.5, 2)
    b <- stats::runif(1, 0.05, 0.4)
    k <- stats::runif(1, 0.01, 0.2)
    noise <- c(0.001, 0.01, 0.05)[i %% 3L + 1L]
    f <- b * concs / (k + concs)
    rows[[length(rows) + 1L]] <- data.frame(sample = sprintf("site-%d", i), conc = concs,
                                            rate = a - f + stats::rnorm(8, 0, noise), type = 12L)
    rows[[length(rows) + 1L]] <- data.frame(sample = sprintf("site-%d", i), conc = concs,
                                            rate = f + stats::rnorm(8, 0, noise / 5), type = 13L)
  }
  frame <- do.call(rbind, rows)
  missing <- c(4L, 41L, 42L)
  frame$rate[missing[missing <= nrow(frame)]] <- NA
  lonely <- frame$sample == "site-5" & frame$type == 13L & frame$conc != 0.1
  frame <- frame[!lonely, ]
  rownames(frame) <- NULL
  frame
}

# The frame as a CSV file that the command reads to the very doubles the
# frame holds (17 significant digits), NA as an empty field.
write_exact_csv <- function(frame, path) {
  columns <- lapply(frame, function(column) {
    if (is.double(column)) {
      text <- sprintf("%.17g", column)
    } else {
      text <- as.character(column)
    }
    text[is.na(column)] <- ""
    text
  })
  lines <- do.call(paste, c(columns, sep = ","))
  writeLines(c(paste(names(frame), collapse = ","), lines), path, useBytes = TRUE)
  path
}
