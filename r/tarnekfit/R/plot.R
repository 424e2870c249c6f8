# One data set's figure in base graphics: above, the observations of both
# series with model 2's fitted curves and their pointwise confidence bands;
# below, each series' residuals.
# The colours of the command's figures: 12C vermillion, 13C blue.
series_colours <- c("12C" = "#D55E00", "13C" = "#0072B2")

data_set_index <- function(x, data_set) {
  if (is.numeric(data_set) && length(data_set) == 1L && !is.na(data_set)) {
    if (data_set < 1 || data_set > length(x$names) || data_set != round(data_set))
      tarnek_abort(sprintf("data_set: no data set %s: there are %d", format(data_set), length(x$names)),
                   "tarnek_option_error")
    return(as.integer(data_set))
  }
  if (is.character(data_set) && length(data_set) == 1L) {
    index <- match(data_set, x$names)
    if (is.na(index)) tarnek_abort(sprintf("data_set: no data set named '%s'", data_set), "tarnek_option_error")
    return(index)
  }
  tarnek_abort("data_set: expected the name or the place of a data set", "tarnek_option_error")
}

# One data set's curves: from the whole table when it has been made, else
# made for that data set alone (the whole table of a large batch is large).
data_set_curves <- function(x, index) {
  store <- x$results
  if (!is.null(store$curves)) {
    rows <- store$curves[store$curves$data_set == x$names[[index]], , drop = FALSE]
    rownames(rows) <- NULL
    return(rows)
  }
  tf_data_set_curves(store$pointer, index)
}

# An axis title with its unit, when the data gave one.
with_unit <- function(title, unit) if (length(unit) == 1L && !is.na(unit)) paste0(title, " (", unit, ")") else title

plot.tarnek_fit <- function(x, data_set = 1, log_x = FALSE, xlab = NULL, ylab = NULL, ...) {
  index <- data_set_index(x, data_set)
  name <- x$names[[index]]
  if (!is.na(x$failed[[index]]))
    tarnek_abort(sprintf("%s: the data set failed, so it has no figure: %s", name, x$failed[[index]]),
                 "tarnek_option_error")
  units <- fit_table(x, "data_sets")[index, c("conc_unit", "rate_unit")]
  if (is.null(xlab)) xlab <- with_unit("Substrate concentration", units$conc_unit)
  if (is.null(ylab)) ylab <- with_unit("CH4 production rate", units$rate_unit)
  residuals <- fit_table(x, "residuals")
  residuals <- residuals[residuals$data_set == name, , drop = FALSE]
  curves <- data_set_curves(x, index)
  series <- paste0(residuals$type, "C")
  if (log_x) {
    residuals <- residuals[residuals$conc > 0, , drop = FALSE]
    series <- paste0(residuals$type, "C")
    curves <- curves[curves$conc > 0, , drop = FALSE]
  }
  old <- par(no.readonly = TRUE)
  on.exit(par(old))
  layout(matrix(1:2, ncol = 1L), heights = c(2, 1))
  log <- if (log_x) "x" else ""

  par(mar = c(1, 4.5, 3, 1))
  x_range <- range(c(residuals$conc, curves$conc), finite = TRUE)
  y_range <- range(c(residuals$rate, curves$conf_low, curves$conf_high, curves$fitted), finite = TRUE)
  plot.new()
  plot.window(x_range, y_range, log = log)
  for (s in names(series_colours)) {
    band <- curves[curves$series == s & !is.na(curves$conf_low) & !is.na(curves$conf_high), , drop = FALSE]
    if (nrow(band) > 1L)
      polygon(c(band$conc, rev(band$conc)), c(band$conf_low, rev(band$conf_high)),
              col = adjustcolor(series_colours[[s]], alpha.f = 0.2), border = NA)
    curve <- curves[curves$series == s, , drop = FALSE]
    lines(curve$conc, curve$fitted, col = series_colours[[s]], lwd = 2)
    points(residuals$conc[series == s], residuals$rate[series == s], col = series_colours[[s]], pch = 19)
  }
  axis(2)
  box()
  title(main = name, ylab = ylab)
  legend("right", legend = names(series_colours), col = series_colours, pch = 19, lwd = 2, bty = "n")

  par(mar = c(4.5, 4.5, 0.5, 1))
  plot.new()
  plot.window(x_range, range(c(0, residuals$residual), finite = TRUE), log = log)
  abline(h = 0, col = "grey50")
  for (s in names(series_colours))
    points(residuals$conc[series == s], residuals$residual[series == s], col = series_colours[[s]], pch = 19)
  axis(1)
  axis(2)
  box()
  title(xlab = xlab, ylab = "Residual")
  invisible(x)
}
