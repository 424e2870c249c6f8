# The tables of a fit, as the command's JSON document holds them, in long
# form under the document's names; curves are the rows of --curves-csv.
table_names <- c("estimates", "models", "parameters", "covariance", "tests", "diagnostics", "residuals", "curves",
                 "data_sets", "warnings", "errors", "comparisons", "shared", "pairwise")

fit_table <- function(x, table) {
  store <- x$results
  if (identical(table, "curves")) {
    if (is.null(store$curves)) store$curves <- tf_curves(store$pointer)
    return(store$curves)
  }
  if (is.null(store$tables)) store$tables <- tf_tables(store$pointer)
  store$tables[[table]]
}

as.data.frame.tarnek_fit <- function(x, row.names = NULL, optional = FALSE, table = "estimates", ...) {
  if (!(is.character(table) && length(table) == 1L && table %in% table_names))
    tarnek_abort(paste0("table: expected one of ", paste(table_names, collapse = ", "), ", found ", shown(table)),
                 "tarnek_option_error")
  frame <- fit_table(x, table)
  if (!is.null(row.names)) row.names(frame) <- row.names
  frame
}

# broom's names: a dot where the document has an underscore.
broom_names <- function(frame, keep = "data_set") {
  renamed <- gsub("_", ".", names(frame), fixed = TRUE)
  renamed[names(frame) %in% keep] <- names(frame)[names(frame) %in% keep]
  names(frame) <- renamed
  frame
}

tidy.tarnek_fit <- function(x, ...) broom_names(fit_table(x, "estimates"))

glance.tarnek_fit <- function(x, ...) {
  models <- fit_table(x, "models")
  data_sets <- fit_table(x, "data_sets")
  # The observations each model is fitted to: both series.
  used <- data_sets$n12 + data_sets$n13
  models$nobs <- used[match(models$data_set, data_sets$data_set)]
  broom_names(models, keep = c("data_set", "logLik", "AIC", "AICc", "BIC", "nobs"))
}

augment.tarnek_fit <- function(x, ...) {
  residuals <- fit_table(x, "residuals")
  names(residuals)[names(residuals) == "fitted"] <- ".fitted"
  names(residuals)[names(residuals) == "residual"] <- ".resid"
  # The data's own names of its columns.
  for (column in c("conc", "rate", "type")) {
    own <- x$columns[[column]]
    if (!is.null(own) && own != column) names(residuals)[names(residuals) == column] <- own
  }
  residuals
}
