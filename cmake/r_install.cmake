# Installs the R package from a fresh copy of its sources with the generated
# Makevars. Run as: cmake -DR=... -DSOURCE=... -DCOPY=... -DMAKEVARS=...
#                         -DLIBRARY=... -DLOG=... -P r_install.cmake
file(REMOVE_RECURSE ${COPY})
file(COPY ${SOURCE}/ DESTINATION ${COPY})
file(COPY_FILE ${MAKEVARS} ${COPY}/src/Makevars)
file(MAKE_DIRECTORY ${LIBRARY})
execute_process(COMMAND ${R} CMD INSTALL --no-multiarch --library=${LIBRARY} ${COPY}
                RESULT_VARIABLE status OUTPUT_FILE ${LOG} ERROR_FILE ${LOG})
if(NOT status EQUAL 0)
  file(READ ${LOG} log)
  message(FATAL_ERROR "R CMD INSTALL of tarnekfit failed:\n${log}")
endif()
