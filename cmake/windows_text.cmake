# A text for Windows users: INPUT with Windows' line ends (CR LF) into
# OUTPUT; a manual page first rendered as plain text when MANUAL is set
# (with GROFF, no bold, underline or overstrike).
# cmake -DINPUT=... -DOUTPUT=... [-DMANUAL=ON -DGROFF=...] -P windows_text.cmake
if(MANUAL)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-bcou ${INPUT}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${INPUT}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
