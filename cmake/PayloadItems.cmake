# The payload's 22 files as the build knows them: file name (letter case as installed) and exact
# size in bytes, in table order. Items 1 to 21 are the driver package, item 22 the main program.
#
#   include(cmake/PayloadItems.cmake)
#   foreach(entry ${KAVRINTO_PAYLOAD_ITEMS})
#       kavrinto_payload_item_fields("${entry}" name size)
#   endforeach()
#   kavrinto_check_payload_dir("${KAVRINTO_PAYLOAD_DIR}")   # fails configuration on any mismatch

set(KAVRINTO_PAYLOAD_ITEMS
    vlm_bus.sys:51072
    vlm_cm95.sys:10672
    vlm_cmnt.sys:6144
    vlm_cr.sys:4016
    vlm_mdfl.sys:6064
    vlm_mdm.sys:82640
    vlm_serd.sys:64128
    vlm_wh95.sys:6736
    vlm_whnt.sys:5776
    vlm_bus.inf:7029
    vlm_mdm2.inf:47242
    vlm_mdmv.inf:53181
    vlm_mdmw.inf:4416
    vlm_sdm2.inf:4503
    vlm_sdmv.inf:11025
    vlm_sdmw.inf:4559
    vlm_comm.vxd:23897
    vlm_vcd.vxd:13250
    vlm_vcr.vxd:30604
    VLM_Uninstall.exe:77824
    Setup.exe:81920
    KAVRINTO.exe:331776)

# Splits one entry of KAVRINTO_PAYLOAD_ITEMS into its file name and its size.
function(kavrinto_payload_item_fields entry out_name out_size)
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 size)
    set(${out_name} "${name}" PARENT_SCOPE)
    set(${out_size} "${size}" PARENT_SCOPE)
endfunction()

# Fails configuration unless dir holds every payload file under its exact name (letter case
# included) with its exact size. The message names every file that is missing and every file of
# another size, with both sizes.
function(kavrinto_check_payload_dir dir)
    if(NOT IS_DIRECTORY "${dir}")
        message(FATAL_ERROR "KAVRINTO_PAYLOAD_DIR: \"${dir}\" is not a folder.")
    endif()
    # The folder's own listing, so that a name of other letter case does not count as present
    # on a file system that ignores case.
    file(GLOB present RELATIVE "${dir}" "${dir}/*")
    string(TOLOWER "${present}" present_lower)
    set(problems "")
    foreach(entry ${KAVRINTO_PAYLOAD_ITEMS})
        kavrinto_payload_item_fields("${entry}" name size)
        set(path "${dir}/${name}")
        if(NOT name IN_LIST present)
            string(TOLOWER "${name}" name_lower)
            list(FIND present_lower "${name_lower}" other_case)
            if(other_case GREATER -1)
                list(GET present ${other_case} found)
                string(APPEND problems "\n  missing:    ${name} "
                       "(the folder has \"${found}\": letter case differs)")
            else()
                string(APPEND problems "\n  missing:    ${name}")
            endif()
        elseif(IS_DIRECTORY "${path}")
            string(APPEND problems "\n  missing:    ${name} (a folder of that name is no file)")
        else()
            file(SIZE "${path}" actual)
            if(NOT actual EQUAL size)
                string(APPEND problems "\n  wrong size: ${name} is ${actual} bytes, "
                       "the payload table says ${size} bytes")
            endif()
        endif()
    endforeach()
    if(problems)
        message(FATAL_ERROR
                "KAVRINTO_PAYLOAD_DIR \"${dir}\" does not hold the payload:${problems}\n"
                            "Supply all 22 files under their exact names and sizes, or leave "
                            "KAVRINTO_PAYLOAD_DIR empty to build with stand-ins.")
    endif()
endfunction()
