\name{tarnek_fit-methods}
\alias{tarnek_fit-methods}
\alias{tidy.tarnek_fit}
\alias{glance.tarnek_fit}
\alias{augment.tarnek_fit}
\alias{print.tarnek_fit}
\alias{summary.tarnek_fit}
\alias{print.summary.tarnek_fit}
\alias{plot.tarnek_fit}
\alias{as.data.frame.tarnek_fit}
\title{The tables, summary and figure of a fit}
\description{
The tables of the command's JSON in long form, one row a data set and term,
model, test or observation, under the JSON's names (\code{as.data.frame}) or
broom's, a dot where the JSON has an underscore (\code{tidy}, \code{glance},
\code{augment}); a null of the JSON is \code{NA}.
}
\usage{
\method{tidy}{tarnek_fit}(x, ...)
\method{glance}{tarnek_fit}(x, ...)
\method{augment}{tarnek_fit}(x, ...)
\method{print}{tarnek_fit}(x, ...)
\method{summary}{tarnek_fit}(object, ...)
\method{print}{summary.tarnek_fit}(x, ...)
\method{plot}{tarnek_fit}(x, data_set = 1, log_x = FALSE, xlab = NULL, ylab = NULL, ...)
\method{as.data.frame}{tarnek_fit}(x, row.names = NULL, optional = FALSE, table = "estimates", ...)
}
\arguments{
  \item{x, object}{a fit made by \code{\link{tarnek_fit}}, or its summary.}
  \item{data_set}{the name of a data set or its place in the batch.}
  \item{log_x}{a logarithmic concentration axis (zero concentrations left out).}
  \item{xlab, ylab}{the axes' titles; by default the command's, with the data's units.}
  \item{row.names}{row names for the table, or \code{NULL}.}
  \item{optional}{not used.}
  \item{table}{one of \code{"estimates"}, \code{"models"},
    \code{"parameters"}, \code{"covariance"}, \code{"tests"},
    \code{"diagnostics"}, \code{"residuals"}, \code{"curves"},
    \code{"data_sets"}, \code{"warnings"}, \code{"errors"},
    \code{"comparisons"}, \code{"shared"} or \code{"pairwise"}.}
  \item{...}{not used.}
}
\value{
\code{tidy}: model 2's estimates, a row a data set and term (\code{data_set},
\code{term}, \code{estimate}, \code{std.error}, \code{std.error.observed},
\code{conf.low}, \code{conf.high}, ...). \code{glance}: a row a data set and
model (\code{logLik}, \code{AIC}, \code{AICc}, \code{BIC}, \code{converged},
..., \code{nobs}, the observations of both series). \code{augment}: each
observation with model 2's \code{.fitted} rate and \code{.resid}, under the
data's own column names. \code{as.data.frame}: the table asked for.
\code{summary}: the estimates, models, tests, warnings and errors.
\code{plot} draws, in base graphics, the observations with model 2's fitted
curves and their pointwise confidence bands above each series' residuals, and
returns \code{x} invisibly.
}
\examples{
frame <- data.frame(
  conc = rep(c(0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1), 2),
  rate = c(0.979, 0.975, 0.944, 0.924, 0.884, 0.875, 0.868, 0.862,
           0.014, 0.026, 0.047, 0.080, 0.101, 0.121, 0.135, 0.140),
  type = rep(c(12L, 13L), each = 8)
)
fit <- tarnek_fit(frame, threads = 1)
augment(fit)
as.data.frame(fit, table = "tests")
summary(fit)
plot(fit)
}
