# Writes one manual page, compressed as Debian keeps them (gzip -9 without a
# name or time stamp, so the same page gives the same bytes):
#   -DOUT=dir/page.1 -DGZIP=gzip and either -DVARNEL2=path (the page is what
#   `varnel2 man-page` prints) or -DIN=page.1 (a page written by hand).
if(DEFINED VARNEL2)
  execute_process(COMMAND ${VARNEL2} man-page OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "varnel2 man-page failed: ${status}")
  endif()
else()
  configure_file(${IN} ${OUT} COPYONLY)
endif()
execute_process(COMMAND ${GZIP} -9nf ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUT}: ${status}")
endif()
