\name{tarnek_json}
\alias{tarnek_json}
\alias{tarnek_version}
\title{The command's JSON document of a fit, and the version}
\description{
\code{tarnek_json} gives the document \code{tarnek-fit --json} writes for the
same input and options, byte for byte. \code{tarnek_version} is the version
of the analysis, as \code{tarnek-fit --version} gives it.
}
\usage{
tarnek_json(x)
tarnek_version()
}
\arguments{
  \item{x}{a fit made by \code{\link{tarnek_fit}} in this session (a fit read
    back from a file keeps only the tables it had made).}
}
\value{A character string.}
\examples{
tarnek_version()
}
