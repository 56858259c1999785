# A text for Windows users: INPUT with Windows' line ends (CR LF) into
# OUTPUT; a manual page first rendered as plain text when MANUAL is set
# (with GROFF, no bold, underline or overstrike; its Windows commands, by
# the register hladiny-windows). With UTF8 set, the text is
# UTF-8 (the Czech texts, with their diacritics) and begins with a byte
# order mark, so that every Notepad reads it as UTF-8; without it, ASCII.
# cmake -DINPUT=... -DOUTPUT=... [-DMANUAL=ON -DGROFF=...] [-DUTF8=ON] -P windows_text.cmake
if(MANUAL)
  if(UTF8)
    set(device -k -Tutf8)
  else()
    set(device -Tascii)
  endif()
  execute_process(COMMAND ${GROFF} -man ${device} -P-bcou -rhladiny-windows=1 ${INPUT}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${INPUT}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(UTF8)
  string(ASCII 239 187 191 byteOrderMark)
  set(text "${byteOrderMark}${text}")
endif()
file(WRITE ${OUTPUT} "${text}")
