# The build's check of a supplied payload folder, run on the host with `cmake -P`:
#   1. a folder with one file missing, one of another size and one whose name differs in letter
#      case fails configuration, before anything is built, with each of the three named;
#   2. a folder with all 22 files configures, and the payload library builds from it;
#   3. a file that changes size after that is caught again by the next build.
#
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder> -P payload_dir_check.cmake

include(${SOURCE_DIR}/cmake/PayloadItems.cmake)

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "payload_dir_check: ${text}")
endfunction()

function(expect_in haystack needle)
    string(FIND "${haystack}" "${needle}" at)
    if(at EQUAL -1)
        fail("the output does not say \"${needle}\":\n${haystack}")
    endif()
endfunction()

function(expect_not_in haystack needle)
    string(FIND "${haystack}" "${needle}" at)
    if(NOT at EQUAL -1)
        fail("the output names \"${needle}\", which is in order:\n${haystack}")
    endif()
endfunction()

# Writes the 22 files of the table into dir, each of its exact size.
function(write_payload dir)
    file(MAKE_DIRECTORY "${dir}")
    foreach(entry ${KAVRINTO_PAYLOAD_ITEMS})
        kavrinto_payload_item_fields("${entry}" name size)
        string(REPEAT "x" ${size} content)
        file(WRITE "${dir}/${name}" "${content}")
    endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")

# 1. Missing, wrong size, wrong letter case.
set(bad_dir "${WORK_DIR}/bad-package")
write_payload("${bad_dir}")
file(REMOVE "${bad_dir}/vlm_cr.sys")
file(WRITE "${bad_dir}/vlm_mdm.sys" "too short")
file(RENAME "${bad_dir}/Setup.exe" "${bad_dir}/setup.exe")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/bad-build
            -DKAVRINTO_PAYLOAD_DIR=${bad_dir}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
if(result EQUAL 0)
    fail("configuration with an incomplete payload folder succeeded:\n${output}")
endif()
expect_in("${output}" "missing:    vlm_cr.sys")
expect_in("${output}" "wrong size: vlm_mdm.sys is 9 bytes, the payload table says 82640 bytes")
expect_in("${output}" "missing:    Setup.exe (the folder has \"setup.exe\": letter case differs)")
foreach(in_order vlm_bus.sys vlm_bus.inf vlm_comm.vxd KAVRINTO.exe)
    expect_not_in("${output}" "${in_order}")
endforeach()
if(EXISTS "${WORK_DIR}/bad-build/Makefile" OR EXISTS "${WORK_DIR}/bad-build/build.ninja")
    fail("configuration failed but still wrote build files")
endif()

# 2. A complete folder: configuration succeeds and the payload builds from it.
set(good_dir "${WORK_DIR}/good-package")
write_payload("${good_dir}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/good-build
            -DKAVRINTO_PAYLOAD_DIR=${good_dir}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    fail("configuration with a complete payload folder failed:\n${out}${err}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/good-build --target payload
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    fail("the payload did not build from a complete payload folder:\n${out}${err}")
endif()
if(EXISTS "${WORK_DIR}/good-build/payload/standin-files")
    fail("a build with a supplied payload folder made stand-ins")
endif()

# 3. A file that changes size later fails the next build, naming it.
file(WRITE "${good_dir}/vlm_vcd.vxd" "changed")
execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/good-build --target payload
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
if(result EQUAL 0)
    fail("the build went on with a payload file of another size:\n${output}")
endif()
expect_in("${output}" "wrong size: vlm_vcd.vxd is 7 bytes, the payload table says 13250 bytes")

file(REMOVE_RECURSE "${WORK_DIR}")
