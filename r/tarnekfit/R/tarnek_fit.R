# The name a data frame's data sets take, as a CSV file of the frame named so
# would give them: "data", or "data:SAMPLE" with a sample column.
frame_name <- "data"

# The command's default seed of the bootstrap's random streams.
default_seed <- 20261222

# The command's names of the columns, under which a header is recognised
# whatever its case and with a unit in parentheses or brackets.
recognised_names <- list(
  conc = c("conc", "concentration"),
  rate = "rate",
  type = c("type", "carbon_type"),
  sample = "sample"
)

tarnek_fit <- function(data, conc = "conc", rate = "rate", type = "type", sample = NULL, level = 0.95,
                       intervals = TRUE, bootstrap = 0, seed = 20261222, threads = NULL, compare_by = NULL,
                       share = NULL, pairwise = FALSE, start = NULL, decimal_comma = FALSE, sheet = NULL) {
  call <- match.call()
  given <- list(conc = conc, rate = rate, type = type, sample = sample)
  for (column in names(given)) {
    value <- given[[column]]
    if (!is.null(value) && !(is.character(value) && length(value) == 1L && !is.na(value) && nzchar(value)))
      tarnek_abort(paste0(column, ": expected a column name, found ", shown(value)), "tarnek_option_error", call)
  }
  read <- read_input(data, given, isTRUE(decimal_comma), sheet, family_column(compare_by, call), call)
  names <- read$names
  options <- fit_options(level, intervals, bootstrap, seed, threads, start, call)
  families <- list(compare = NULL, values = character())
  hypotheses <- NULL
  if (!is.null(compare_by) && !isFALSE(compare_by)) {
    families <- compared_families(compare_by, names, read$families, call)
    hypotheses <- shared_hypotheses(share, call)
  }
  fitted <- checked(
    tf_fit(read$value, options$level, options$intervals, options$bootstrap, options$seed, options$threads,
           options$start, hypotheses, isTRUE(pairwise), families$compare, families$values),
    "tarnek_option_error", call
  )
  columns <- read$columns
  structure(
    list(
      names = names,
      failed = tf_failures(fitted$value),
      columns = columns,
      level = options$level,
      call = call,
      results = results_store(fitted$value)
    ),
    class = "tarnek_fit"
  )
}

# A value as a message shows it.
shown <- function(value) {
  if (is.null(value)) return("NULL")
  if (is.character(value) && length(value) == 1L) return(paste0("'", value, "'"))
  paste(deparse(value, width.cutoff = 60L)[1L], collapse = "")
}

# The (column = header) pairs of --columns for the names that differ from
# the command's own; and for those left at their defaults, R's syntactic
# form of a recognised header (read.csv turns "conc (mM)" into "conc..mM."),
# when the frame has no header the command recognises as it is.
column_aliases <- function(given, headers) {
  aliases <- character()
  for (column in names(recognised_names)) {
    value <- given[[column]]
    if (!is.null(value) && value != column) {
      aliases[[column]] <- value
      next
    }
    if (is.null(headers)) next
    bases <- recognised_names[[column]]
    plain <- paste0("^(", paste(bases, collapse = "|"), ")[[:space:]]*([(\\[].*[])])?[[:space:]]*$")
    if (any(grepl(plain, headers, ignore.case = TRUE))) next
    syntactic <- paste0("^(", paste(bases, collapse = "|"), ")\\.+.*\\.$")
    found <- headers[grepl(syntactic, headers, ignore.case = TRUE)]
    if (length(found) == 1L) aliases[[column]] <- found
  }
  aliases
}

# A column as the compiled reader takes it: numbers, text, truth values or a
# factor; a value of another class (a date) is its text.
frame_column <- function(values, name, call) {
  if (is.factor(values)) return(values)
  if (is.list(values) || !is.null(dim(values)))
    tarnek_abort(paste0("data: the column '", name, "' holds no single values (a list or a matrix)"),
                 "tarnek_input_error", call)
  if (is.object(values) || !(is.double(values) || is.integer(values) || is.character(values) || is.logical(values)))
    return(as.character(values))
  values
}

read_input <- function(data, given, decimal_comma, sheet, family_column, call) {
  if (is.character(data) && length(data) == 1L && !is.na(data)) {
    if (!is.null(sheet) && !(is.character(sheet) && length(sheet) == 1L))
      tarnek_abort("sheet: expected the name of a sheet", "tarnek_option_error", call)
    aliases <- column_aliases(given, NULL)
    read <- checked(tf_read_path(path.expand(data), aliases, decimal_comma, sheet, family_column), "tarnek_input_error", call)
    read$columns <- given
    return(read)
  }
  # A named list of columns is read as the frame of them; the compiled
  # reader checks that they are of one length.
  if (!is.data.frame(data) && !(is.list(data) && !is.null(names(data))))
    tarnek_abort(paste0("data: expected a data frame or a path, found ", class(data)[1L]), "tarnek_input_error", call)
  headers <- names(data)
  if (is.null(headers)) headers <- character(length(data))
  headers[is.na(headers)] <- ""
  aliases <- column_aliases(given, headers)
  columns <- lapply(seq_along(data), function(i) frame_column(data[[i]], headers[[i]], call))
  names(columns) <- headers
  read <- checked(tf_read_frame(frame_name, columns, aliases, decimal_comma, family_column), "tarnek_input_error", call)
  read$columns <- given
  for (column in names(aliases)) read$columns[[column]] <- aliases[[column]]
  read
}

whole_number <- function(value) {
  is.numeric(value) && length(value) == 1L && !is.na(value) && is.finite(value) && value == round(value)
}

fit_options <- function(level, intervals, bootstrap, seed, threads, start, call) {
  refuse <- function(message) tarnek_abort(message, "tarnek_option_error", call)
  if (!(is.numeric(level) && length(level) == 1L)) refuse(paste0("level: expected a number, found ", shown(level)))
  if (!(is.logical(intervals) && length(intervals) == 1L && !is.na(intervals)))
    refuse(paste0("intervals: expected TRUE or FALSE, found ", shown(intervals)))
  if (!whole_number(bootstrap)) refuse(paste0("bootstrap: expected a whole number of replicates, found ", shown(bootstrap)))
  if (abs(bootstrap) > .Machine$integer.max)
    refuse("bootstrap: the number of bootstrap replicates must lie in 0 to 1000000")
  # A seed beyond 2^53 is written as text, since a double holds no larger
  # whole number exactly.
  if (is.character(seed) && length(seed) == 1L && grepl("^[0-9]+$", seed)) {
    seed_text <- seed
  } else if (whole_number(seed) && seed >= 0 && seed <= 2^53) {
    seed_text <- sprintf("%.0f", seed)
  } else {
    refuse(paste0("seed: expected a whole number from 0 to 2^64 - 1 (as text beyond 2^53), found ", shown(seed)))
  }
  thread_count <- 0L
  if (!is.null(threads)) {
    if (!(whole_number(threads) && threads >= 1 && threads <= 4096))
      refuse(paste0("threads: expected a number of threads from 1 to 4096 or NULL, found ", shown(threads)))
    thread_count <- as.integer(threads)
  }
  if (!is.null(start)) {
    if (!(is.numeric(start) && length(start) == 2L))
      refuse(paste0("start: expected two numbers B and K, found ", shown(start)))
    start <- as.double(start)
  }
  list(level = as.double(level), intervals = intervals, bootstrap = as.integer(bootstrap), seed = seed_text,
       threads = thread_count, start = start)
}

# A single string, unnamed, names the column whose value on a data set's
# rows names its family, as --compare-by: the reader takes it, so that a
# data set naming two families or none fails, and an input without the
# column is an input error, as the command has them.
is_column_name <- function(compare_by) {
  is.character(compare_by) && length(compare_by) == 1L && is.null(names(compare_by))
}

family_column <- function(compare_by, call) {
  if (!is_column_name(compare_by)) return(NULL)
  if (is.na(compare_by) || !nzchar(compare_by))
    tarnek_abort(paste0("compare_by: expected a column name, found ", shown(compare_by)), "tarnek_option_error", call)
  compare_by
}

# The families compared, as the compiled analysis gathers them: compare
# "all" (TRUE) is one family of every data set, as --compare; "values" one
# family of each of `values`, a data set's each (NA: in none), in the order
# the families first appear. A column's values are the reader's
# (`column_values`); a named vector or list gives each data set's family by
# its name, a function gives it from the name (NA or NULL: in none).
compared_families <- function(compare_by, names, column_values, call) {
  if (isTRUE(compare_by)) return(list(compare = "all", values = character()))
  if (is_column_name(compare_by)) return(list(compare = "values", values = column_values))
  family_text <- function(value) {
    if (is.null(value) || length(value) != 1L || is.na(value)) NA_character_ else as.character(value)
  }
  if (is.function(compare_by)) {
    family <- vapply(names, function(name) family_text(compare_by(name)), character(1L), USE.NAMES = FALSE)
  } else if ((is.atomic(compare_by) || is.list(compare_by)) && !is.null(names(compare_by))) {
    family <- vapply(names, function(name) {
      if (!name %in% names(compare_by)) return(NA_character_)
      family_text(compare_by[[name]])
    }, character(1L), USE.NAMES = FALSE)
  } else {
    tarnek_abort(paste0("compare_by: expected TRUE, a column name, a named vector or list, or a function, found ",
                        shown(compare_by)), "tarnek_option_error", call)
  }
  list(compare = "values", values = family)
}

shared_hypotheses <- function(share, call) {
  if (is.null(share)) return(c("K", "P", "curve"))
  if (!is.character(share))
    tarnek_abort(paste0("share: expected the names of hypotheses, found ", shown(share)), "tarnek_option_error", call)
  if (length(share) == 1L) return(strsplit(share, ",", fixed = TRUE)[[1L]])
  share
}

# Where a fit's compiled results and the tables made from them are kept:
# an environment, so that each table is made once, when first asked for.
results_store <- function(pointer) {
  store <- new.env(parent = emptyenv())
  store$pointer <- pointer
  store
}

tarnek_json <- function(x) {
  stopifnot(inherits(x, "tarnek_fit"))
  tf_json(x$results$pointer)
}

tarnek_version <- function() tf_version()
