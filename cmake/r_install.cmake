# Installs the R package from a fresh copy of its sources with the generated
# Makevars, its entry points' registration made anew from the C++ sources.
# Run as: cmake -DR=... -DRSCRIPT=... -DSOURCE=... -DCOPY=... -DMAKEVARS=...
#               -DLIBRARY=... -DLOG=... -P r_install.cmake
file(REMOVE_RECURSE ${COPY})
file(COPY ${SOURCE}/ DESTINATION ${COPY})
file(COPY_FILE ${MAKEVARS} ${COPY}/src/Makevars)
execute_process(COMMAND ${RSCRIPT} -e "Rcpp::compileAttributes('${COPY}')" RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Rcpp::compileAttributes of tarnekfit failed:\n${error}")
endif()
file(MAKE_DIRECTORY ${LIBRARY})
# The package's few sources compiled side by side, as a build here may be.
execute_process(COMMAND ${CMAKE_COMMAND} -E env MAKEFLAGS=-j4 ${R} CMD INSTALL --no-multiarch --library=${LIBRARY} ${COPY}
                RESULT_VARIABLE status OUTPUT_FILE ${LOG} ERROR_FILE ${LOG})
if(NOT status EQUAL 0)
  file(READ ${LOG} log)
  message(FATAL_ERROR "R CMD INSTALL of tarnekfit failed:\n${log}")
endif()
