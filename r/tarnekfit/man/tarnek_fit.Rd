\name{tarnek_fit}
\alias{tarnek_fit}
\title{Fit the linked Michaelis-Menten models to every data set of a table or file}
\description{
Runs the reading, analysis and outputs of tarnek-fit in process: every number
is the one the command writes in its JSON, to the last bit.
}
\usage{
tarnek_fit(data, conc = "conc", rate = "rate", type = "type", sample = NULL,
           level = 0.95, intervals = TRUE, bootstrap = 0, seed = 20261222,
           threads = NULL, compare_by = NULL, share = NULL, pairwise = FALSE,
           start = NULL, decimal_comma = FALSE, sheet = NULL)
}
\arguments{
  \item{data}{a data frame (or a named list of columns), read as the command
    reads a CSV file of that table named \code{data}, or the path of any file
    tarnek-fit reads. Numeric, integer, character, factor and logical columns
    are read as R writes them in a CSV file; \code{NA} is a missing value.}
  \item{conc, rate, type, sample}{the names of the columns, as the command's
    \code{--columns}; the defaults are the command's own recognition of a
    header (also in the form \code{read.csv} gives it).}
  \item{level}{the confidence level of the intervals, as \code{--level}.}
  \item{intervals}{\code{FALSE} leaves out the profile-likelihood intervals,
    as \code{--no-intervals}.}
  \item{bootstrap}{the number of parametric-bootstrap replicates, as
    \code{--bootstrap}.}
  \item{seed}{the seed of the bootstrap's random streams, as \code{--seed};
    a seed beyond 2^53 is given as text.}
  \item{threads}{the number of threads; \code{NULL} is all cores.}
  \item{compare_by}{\code{NULL} (or \code{FALSE}) compares nothing;
    \code{TRUE} compares every data set in one family, as \code{--compare};
    a single string names the column (of the data frame or of the file)
    whose value on a data set's rows names its family, as
    \code{--compare-by}: a data set whose rows name two families, or none,
    fails, and data without the column is an input error. A named vector or
    list gives each data set's family by its name, a function gives it from
    the name (\code{NA} or \code{NULL} leaves a data set out).}
  \item{share}{the hypotheses compared, as \code{--share}: a string with
    commas or a character vector; \code{NULL} is \code{"K,P,curve"}.}
  \item{pairwise}{the tests between every pair of a family, as
    \code{--pairwise}.}
  \item{start}{\code{NULL}, or the start \code{c(B, K)} of every search, as
    \code{--start}.}
  \item{decimal_comma}{numbers written as text have a decimal comma, as
    \code{--decimal-comma}.}
  \item{sheet}{the sheet of a workbook read, as \code{--sheet}.}
}
\value{
An object of class \code{tarnek_fit}, whose tables \code{as.data.frame},
\code{tidy}, \code{glance} and \code{augment} give (see
\code{\link{tarnek_fit-methods}}).
}
\section{Errors}{
Data that cannot be read (a missing column, a file that cannot be opened) is
an error of class \code{tarnek_input_error}, an option the command refuses
one of class \code{tarnek_option_error}, both of class \code{tarnek_error},
with the command's message. A data set that fails is a row of the
\code{errors} table, never an error of the call. The analysis runs on threads
that never touch R; an interrupt leaves the data sets not yet begun and ends
the call.
}
\examples{
frame <- data.frame(
  conc = rep(c(0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1), 2),
  rate = c(0.979, 0.975, 0.944, 0.924, 0.884, 0.875, 0.868, 0.862,
           0.014, 0.026, 0.047, 0.080, 0.101, 0.121, 0.135, 0.140),
  type = rep(c(12L, 13L), each = 8)
)
fit <- tarnek_fit(frame, threads = 1)
tidy(fit)
glance(fit)
}
