library(testthat)
library(tarnekfit)

test_check("tarnekfit")
