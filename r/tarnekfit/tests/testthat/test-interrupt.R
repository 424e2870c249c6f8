# The batch runs on threads of its own while R's thread listens: an
# interrupt ends the call as R's interrupt, and R goes on as before.

test_that("an interrupt during the batch ends the call, and R goes on", {
  skip_on_os("windows")
  dir <- tempfile("tarnekfit")
  dir.create(dir)
  # A batch that takes many seconds on one thread: ten thousand copies of one
  # data set. The child says when it begins the call; the interrupt comes a
  # second later, when the batch is running.
  writeLines(c(
    "library(tarnekfit)",
    "concs <- c(0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5)",
    "f <- 0.2 * concs / (0.05 + concs)",
    "one <- data.frame(conc = rep(concs, 2), rate = c(1 - f, f) + rep(c(0.003, -0.002, 0.001, 0), 4),",
    "                  type = rep(c(12L, 13L), each = 8))",
    "frame <- one[rep(seq_len(nrow(one)), 20000L), ]",
    "frame$sample <- rep(sprintf('s%d', seq_len(20000L)), each = nrow(one))",
    "writeLines(as.character(Sys.getpid()), 'started')",
    "result <- tryCatch({ tarnek_fit(frame, threads = 1); 'finished' }, interrupt = function(e) 'interrupted')",
    "after <- nrow(tidy(tarnek_fit(one)))",
    "writeLines(c(result, after), 'outcome.part')",
    "file.rename('outcome.part', 'outcome')"
  ), file.path(dir, "child.R"))
  old <- setwd(dir)
  on.exit(setwd(old))
  system2(file.path(R.home("bin"), "Rscript"), "child.R", wait = FALSE, stdout = "child.log", stderr = "child.log")
  for (i in seq_len(600)) if (file.exists("started") && length(readLines("started")) == 1L) break else Sys.sleep(0.1)
  expect_true(file.exists("started"))
  Sys.sleep(1)
  tools::pskill(as.integer(readLines("started")), tools::SIGINT)
  # Bounded: an interrupt that is not heard lets the batch run to its end.
  for (i in seq_len(1200)) if (file.exists("outcome")) break else Sys.sleep(0.1)
  expect_identical(readLines("outcome"), c("interrupted", "4"))
})
