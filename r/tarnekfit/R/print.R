print.tarnek_fit <- function(x, ...) {
  failed <- sum(!is.na(x$failed))
  cat(sprintf("<tarnek_fit: %d data set%s, %d failed>\n", length(x$names), if (length(x$names) == 1L) "" else "s",
              failed))
  estimates <- fit_table(x, "estimates")
  if (nrow(estimates) > 0L) {
    shown_rows <- head(estimates[, c("data_set", "term", "estimate", "std_error", "conf_low", "conf_high")], 12L)
    print(shown_rows, row.names = FALSE)
    if (nrow(estimates) > nrow(shown_rows)) cat(sprintf("... %d more estimates\n", nrow(estimates) - nrow(shown_rows)))
  }
  for (i in which(!is.na(x$failed))[seq_len(min(failed, 5L))]) {
    # A reason found in reading begins with the data set's name already.
    reason <- x$failed[[i]]
    if (!startsWith(reason, paste0(x$names[[i]], ":"))) reason <- paste0(x$names[[i]], ": ", reason)
    cat(sprintf("failed: %s\n", reason))
  }
  if (failed > 5L) cat(sprintf("... %d more failed\n", failed - 5L))
  invisible(x)
}

summary.tarnek_fit <- function(object, ...) {
  structure(
    list(
      data_sets = length(object$names),
      level = object$level,
      estimates = fit_table(object, "estimates"),
      models = fit_table(object, "models"),
      tests = fit_table(object, "tests"),
      warnings = fit_table(object, "warnings"),
      errors = fit_table(object, "errors")
    ),
    class = "summary.tarnek_fit"
  )
}

print.summary.tarnek_fit <- function(x, ...) {
  cat(sprintf("%d data set%s, %d failed; intervals at level %s\n\n", x$data_sets, if (x$data_sets == 1L) "" else "s",
              nrow(x$errors), format(x$level)))
  if (nrow(x$estimates) > 0L) {
    cat("Model 2's estimates:\n")
    print(x$estimates[, c("data_set", "term", "estimate", "std_error", "conf_low", "conf_high")], row.names = FALSE)
    cat("\nModels:\n")
    print(x$models[, c("data_set", "model", "logLik", "AIC", "AICc", "BIC", "converged")], row.names = FALSE)
    cat("\nTests:\n")
    print(x$tests[, c("data_set", "name", "statistic", "df", "p_value")], row.names = FALSE)
  }
  if (nrow(x$warnings) > 0L) {
    cat("\nWarnings:\n")
    print(x$warnings, row.names = FALSE)
  }
  if (nrow(x$errors) > 0L) {
    cat("\nFailed:\n")
    print(x$errors, row.names = FALSE)
  }
  invisible(x)
}
