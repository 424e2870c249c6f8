# The package's errors are conditions of their own classes, so that a caller
# can tell bad input from a refused option and from a fault of R's own:
#   tarnek_input_error   the data cannot be read (a missing column, a file that cannot be opened)
#   tarnek_option_error  an argument the command refuses (a level of 2, an unknown hypothesis)
# both of class tarnek_error. The message is the command's own.
tarnek_abort <- function(message, class, call = sys.call(-1)) {
  condition <- structure(
    class = c(class, "tarnek_error", "error", "condition"),
    list(message = message, call = call)
  )
  stop(condition)
}

# The result of a compiled entry point: its value, or its refusal raised.
checked <- function(result, class, call) {
  if (!is.null(result$error)) tarnek_abort(result$error, class, call)
  result
}
