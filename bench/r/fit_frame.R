# The cost of tarnek_fit on a data frame of generated data sets beside the
# command's in-process batch on the same data sets and threads (the read
# data sets analysed by the same parallel batch, nothing formatted), and the
# cost of the tables made afterwards.
#
#   R_LIBS=build/r-library Rscript bench/r/fit_frame.R [DATA_SETS] [THREADS] [--no-intervals]

library(tarnekfit)

generated <- function(data_sets, seed = 20261231L) {
  set.seed(seed)
  concs <- c(0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5)
  per_set <- 4L * length(concs)
  sample <- character(data_sets * per_set)
  conc <- numeric(data_sets * per_set)
  rate <- numeric(data_sets * per_set)
  type <- integer(data_sets * per_set)
  at <- 0L
  for (i in seq_len(data_sets) - 1L) {
    a <- runif(1, 0.5, 2)
    b <- runif(1, 0.05, 0.4)
    k <- runif(1, 0.01, 0.2)
    f <- b * concs / (k + concs)
    for (series in list(list(12L, a - f, 0.01), list(13L, f, 0.002))) {
      for (replicate in 1:2) {
        rows <- at + seq_along(concs)
        sample[rows] <- sprintf("s%d", i)
        conc[rows] <- concs
        rate[rows] <- series[[2]] + rnorm(length(concs), 0, series[[3]])
        type[rows] <- series[[1]]
        at <- at + length(concs)
      }
    }
  }
  data.frame(sample = sample, conc = conc, rate = rate, type = type, stringsAsFactors = FALSE)
}

best_of <- function(runs, work) {
  times <- vapply(seq_len(runs), function(i) {
    gc()
    system.time(work())[["elapsed"]]
  }, 0)
  min(times)
}

arguments <- commandArgs(trailingOnly = TRUE)
numbers <- arguments[!startsWith(arguments, "--")]
data_sets <- if (length(numbers) >= 1L) as.integer(numbers[[1]]) else 10000L
threads <- if (length(numbers) >= 2L) as.integer(numbers[[2]]) else 2L
intervals <- !("--no-intervals" %in% arguments)

frame <- generated(data_sets)
read <- tarnekfit:::tf_read_frame("data", as.list(frame), character(), FALSE)
batch_alone <- function() tarnekfit:::tf_fit(read$value, 0.95, intervals, 0L, "1", threads, NULL, NULL, FALSE, list())
runs <- 3L
batch <- best_of(runs, batch_alone)
package <- best_of(runs, function() tarnek_fit(frame, threads = threads, intervals = intervals))
fit <- tarnek_fit(frame, threads = threads, intervals = intervals)
tables <- system.time(tidy(fit))[["elapsed"]]
cat(sprintf(paste0("%d data sets, %d threads, intervals %s: tarnek_fit %.3f s, the batch alone %.3f s, ",
                   "ratio %.3f; the tables afterwards (first tidy) %.3f s\n"),
            data_sets, threads, intervals, package, batch, package / batch, tables))
