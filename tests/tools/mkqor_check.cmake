# Runs mkqor as a developer would and compares what it prints.
get_filename_component(mkqor_dir ${MKQOR} DIRECTORY)
set(path "${mkqor_dir}:$ENV{PATH}")

function(expect_output what expected)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit ${rc}\n${err}")
  endif()
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${what}: printed\n${out}\nexpected\n${expected}")
  endif()
endfunction()

function(expect_failure what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${what}: expected a failure and no output, got exit ${rc}\n${out}")
  endif()
endfunction()

# The command is found on PATH, with QOR set for it.
expect_output("options to --decode"
  "menu=1040000\nuser=7\ncode=\nrounding=0\nlang=1\ndisplay=0\ncarried=0\nmonth=05-2547\nperiod=Y2547M05\npage_lines=0\n"
  ${CMAKE_COMMAND} -E env PATH=${path}
  ${MKQOR} --menu 1040000 --user 7 --lang 1 --month 05-2547 -- mkqor --decode)

expect_output("every option"
  "menu=3020000\nuser=255\ncode=ABC\nrounding=1\nlang=0\ndisplay=2\ncarried=200\nmonth=12-2505\nperiod=Y2505M12\npage_lines=66\n"
  ${CMAKE_COMMAND} -E env PATH=${path}
  ${MKQOR} --menu 3020000 --user 255 --code ABC --rounding 1 --lang 0 --display 2 --carried 200
           --month 12-2505 --page-lines 66 -- mkqor --decode)

# Written by hand: logical character i at position 2i; menu 3020000, code
# XYZ, user 12, rounding 1, Thai with display mode 1, carried code 5, pay
# month 06-2547, page length 66.
expect_output("--decode-hex"
  "menu=3020000\nuser=12\ncode=XYZ\nrounding=1\nlang=0\ndisplay=1\ncarried=5\nmonth=06-2547\nperiod=Y2547M06\npage_lines=66\n"
  ${MKQOR} --decode-hex
  02230422062008200A580C590E5A100C12311420160C18051A201C201E20202F22062420262028362A362C202E2030203220)

# --hex hands a program's stored context to the next command as it is.
expect_output("--hex"
  "menu=3020000\nuser=12\ncode=XYZ\nrounding=1\nlang=0\ndisplay=1\ncarried=5\nmonth=06-2547\nperiod=Y2547M06\npage_lines=66\n"
  ${CMAKE_COMMAND} -E env PATH=${path}
  ${MKQOR} --hex
  02230422062008200A580C590E5A100C12311420160C18051A201C201E20202F22062420262028362A362C202E2030203220
  -- mkqor --decode)

# --help prints the usage on standard output and succeeds.
execute_process(COMMAND ${MKQOR} --help OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^usage: mkqor " OR NOT out MATCHES "--decode-hex HEX")
  message(FATAL_ERROR "--help: exit ${rc}\n${out}${err}")
endif()

expect_failure("user 0" ${MKQOR} --user 0 -- ${MKQOR} --decode)
expect_failure("month 13" ${MKQOR} --month 13-2547 -- ${MKQOR} --decode)
expect_failure("no command" ${MKQOR} --menu 1)
expect_failure("bad hex" ${MKQOR} --decode-hex 0223XY)
expect_failure("bad hex to run" ${MKQOR} --hex 0223XY -- ${MKQOR} --decode)
expect_failure("position characters" ${MKQOR} --decode-hex
  02230223062008200A580C590E5A100C12311420160C18051A201C201E20202F22062420262028362A362C202E2030203220)
expect_failure("no QOR" ${CMAKE_COMMAND} -E env --unset=QOR ${MKQOR} --decode)
