# The README's R example runs as written, in a fresh R, and gives the
# command's estimates of the example data.

readme_example <- function() {
  readme <- readLines(file.path(source_dir(), "README.md"), encoding = "UTF-8")
  start <- which(readme == "## R: the package `tarnekfit`")
  opening <- which(readme == "```r" & seq_along(readme) > start)[1]
  closing <- which(readme == "```" & seq_along(readme) > opening)[1]
  readme[(opening + 1L):(closing - 1L)]
}

test_that("the README's example runs as written and gives the command's estimates", {
  skip_without_command()
  skip_if_not(file.exists(file.path(source_dir(), "README.md")), "the README is not at hand")
  dir <- tempfile("tarnekfit")
  dir.create(file.path(dir, "examples"), recursive = TRUE)
  file.copy(example_path(), file.path(dir, "examples", "ch4mm.csv"))
  writeLines(readme_example(), file.path(dir, "example.R"))
  old <- setwd(dir)
  on.exit(setwd(old))
  printed <- system2(file.path(R.home("bin"), "Rscript"), "example.R", stdout = TRUE, stderr = TRUE)
  expect_null(attr(printed, "status"))
  expect_true(any(grepl("data:peat-1", printed, fixed = TRUE)))
  expect_true(any(grepl("1.002188", printed, fixed = TRUE)))
  # The plot went to R's file device of a session without a screen.
  expect_gt(file.size(file.path(dir, "Rplots.pdf")), 1000)
  # The same estimates as in R, exactly the command's.
  numbers <- exact_json(command_output("--json", file.path("examples", "ch4mm.csv"), dir))
  expect_rows_exact(tidy(tarnek_fit(utils::read.csv("examples/ch4mm.csv"))), numbers, "estimates",
                    c("term", "estimate"))
})
