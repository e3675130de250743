# Authenticode signing of the installer, on when KAVRINTO_SIGN_PKCS12 names a key file.
#
# Signed, the linker writes the unsigned image to unsigned/KAVRINTOSetup.exe and the signing step
# (sign_installer.sh) makes the installer KAVRINTOSetup.exe from it; unsigned, the linker writes
# the installer itself. Either way KAVRINTO_INSTALLER_FILE is the installer the build delivers and
# KAVRINTO_INSTALLER_TARGET the target that makes it. Only the paths of the key and password files
# reach the cache and the build files, never the password.

set(KAVRINTO_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file (.p12/.pfx) with the code-signing key and its certificate chain; empty: unsigned")
set(KAVRINTO_SIGN_PASSWORD_FILE "" CACHE FILEPATH
    "File whose first line is the password of KAVRINTO_SIGN_PKCS12")
set(KAVRINTO_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamping service for the signature; empty: no time stamp")

set(_unsigned_dir ${CMAKE_BINARY_DIR}/unsigned)
set(_settings ${CMAKE_BINARY_DIR}/generated/SigningSettings.txt)
set(KAVRINTO_INSTALLER_FILE ${CMAKE_BINARY_DIR}/KAVRINTOSetup.exe)

if(NOT KAVRINTO_SIGN_PKCS12)
    # A signed build before left a signed installer that the linker would take as up to date.
    if(EXISTS ${_unsigned_dir})
        file(REMOVE_RECURSE ${_unsigned_dir})
        file(REMOVE ${KAVRINTO_INSTALLER_FILE} ${_settings})
    endif()
    set(KAVRINTO_INSTALLER_TARGET KAVRINTOSetup)
    return()
endif()

if(NOT KAVRINTO_SIGN_PASSWORD_FILE)
    message(FATAL_ERROR "KAVRINTO_SIGN_PASSWORD_FILE must name the file holding the password of "
                        "KAVRINTO_SIGN_PKCS12.")
endif()
foreach(_tool osslsigncode openssl)
    find_program(KAVRINTO_${_tool} ${_tool})
    if(NOT KAVRINTO_${_tool})
        message(FATAL_ERROR "Signing (KAVRINTO_SIGN_PKCS12) needs ${_tool}; "
                            "scripts/install-deps installs it.")
    endif()
endforeach()

set_target_properties(KAVRINTOSetup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_unsigned_dir})

# The signing step reads the settings from this file, written only when they change: a changed
# setting signs again. It holds two paths and an address, nothing secret.
file(CONFIGURE OUTPUT ${_settings}
     CONTENT "@KAVRINTO_SIGN_PKCS12@\n@KAVRINTO_SIGN_PASSWORD_FILE@\n@KAVRINTO_SIGN_TIMESTAMP_URL@\n"
     @ONLY)
add_custom_command(OUTPUT ${KAVRINTO_INSTALLER_FILE}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sign_installer.sh $<TARGET_FILE:KAVRINTOSetup>
            ${KAVRINTO_INSTALLER_FILE} ${_settings}
    DEPENDS KAVRINTOSetup ${CMAKE_CURRENT_LIST_DIR}/sign_installer.sh ${_settings}
    COMMENT "Signing KAVRINTOSetup.exe"
    VERBATIM)
add_custom_target(KAVRINTOSetup_signed ALL DEPENDS ${KAVRINTO_INSTALLER_FILE})
set(KAVRINTO_INSTALLER_TARGET KAVRINTOSetup_signed)
