# Authenticode signing of the installer, on when one of three routes is set: a key file
# (KAVRINTO_SIGN_PKCS12), a key in hardware through a PKCS#11 module (KAVRINTO_SIGN_PKCS11_MODULE
# with KAVRINTO_SIGN_KEY and KAVRINTO_SIGN_CERTS) or an outside signing command
# (KAVRINTO_SIGN_COMMAND).
#
# Signed, the linker writes the unsigned image to unsigned/KAVRINTOSetup.exe and the signing step
# (sign_installer.sh, which checks the result with check_signature.py) makes the installer
# KAVRINTOSetup.exe from it; unsigned, the linker writes the installer itself. Either way
# KAVRINTO_INSTALLER_FILE is the installer the build delivers and KAVRINTO_INSTALLER_TARGET the
# target that makes it. Only the paths of the key and password files reach the cache and the
# build files, never the password.

set(KAVRINTO_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file (.p12/.pfx) with the code-signing key and its certificate chain")
set(KAVRINTO_SIGN_PKCS11_MODULE "" CACHE FILEPATH
    "PKCS#11 module of the token or security module that holds the code-signing key")
set(KAVRINTO_SIGN_KEY "" CACHE STRING
    "RFC 7512 pkcs11: URI of the code-signing key, with KAVRINTO_SIGN_PKCS11_MODULE")
set(KAVRINTO_SIGN_CERTS "" CACHE FILEPATH
    "PEM file with the signing certificate and its chain (PKCS#11); roots to trust (any route)")
set(KAVRINTO_SIGN_COMMAND "" CACHE STRING
    "Outside signing command, run as COMMAND UNSIGNED SIGNED")
set(KAVRINTO_SIGN_PASSWORD_FILE "" CACHE FILEPATH
    "File whose first line is the password of KAVRINTO_SIGN_PKCS12 or the PIN of the token")
set(KAVRINTO_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamping services, ;-separated, tried in order; empty: no time stamp")
set(KAVRINTO_SIGN_TIMESTAMP_TIMEOUT 30 CACHE STRING
    "Seconds each time-stamping service has to answer")
set(KAVRINTO_SIGN_TIMESTAMP_CERTS "" CACHE FILEPATH
    "PEM file with the roots of the time-stamping services to trust besides the system's")
set(KAVRINTO_SIGN_SIGNER_SHA256 "" CACHE STRING
    "SHA-256 of the expected signer's certificate (DER); empty: any signer that chains to a root")
set(KAVRINTO_SIGN_COMMAND_TIMEOUT 600 CACHE STRING
    "Seconds KAVRINTO_SIGN_COMMAND has to sign")
option(KAVRINTO_SIGN_DUAL "Add a SHA-1 signature with the SHA-256 one nested in it" OFF)
set(KAVRINTO_SIGN_URL "" CACHE STRING "Publisher's URL put into the signature")

set(_unsigned_dir ${CMAKE_BINARY_DIR}/unsigned)
set(_settings ${CMAKE_BINARY_DIR}/generated/SigningSettings.txt)
set(_inputs ${CMAKE_BINARY_DIR}/generated/SigningInputs.txt)
# Written by the signing step when the token refused the PIN (sign_installer.sh).
set(_refused_pin ${CMAKE_BINARY_DIR}/generated/SigningRefusedPin.txt)
set(KAVRINTO_INSTALLER_FILE ${CMAKE_BINARY_DIR}/KAVRINTOSetup.exe)

# A PIN in the key's URI, as its first attribute or any other, in the path or the query, %-encoded
# or after a blank, would be on osslsigncode's command line and in the build's files, whichever
# route is set: the URI leaves the cache before configuring stops.
set(_key "${KAVRINTO_SIGN_KEY}")
string(REGEX MATCHALL "%[0-9a-fA-F][0-9a-fA-F]" _escapes "${_key}")
list(REMOVE_DUPLICATES _escapes)
foreach(_escape IN LISTS _escapes)
    string(SUBSTRING "${_escape}" 1 2 _code)
    math(EXPR _code "0x${_code}")
    string(ASCII ${_code} _character)
    string(REPLACE "${_escape}" "${_character}" _key "${_key}")
endforeach()
string(TOLOWER "${_key}" _key)
if(_key MATCHES "[:;?&][ \t]*pin-(value|source)[ \t]*=")
    unset(KAVRINTO_SIGN_KEY CACHE)
    message(FATAL_ERROR "KAVRINTO_SIGN_KEY holds a PIN (pin-value or pin-source): take it "
                        "out of the URI and put the PIN in KAVRINTO_SIGN_PASSWORD_FILE.")
endif()

set(_routes)
foreach(_route PKCS12 PKCS11_MODULE COMMAND)
    if(KAVRINTO_SIGN_${_route})
        list(APPEND _routes KAVRINTO_SIGN_${_route})
    endif()
endforeach()
list(LENGTH _routes _route_count)

if(_route_count EQUAL 0)
    if(KAVRINTO_SIGN_KEY)
        message(FATAL_ERROR "KAVRINTO_SIGN_KEY needs KAVRINTO_SIGN_PKCS11_MODULE, the module of "
                            "its token.")
    endif()
    # A signed build before left a signed installer that the linker would take as up to date.
    if(EXISTS ${_unsigned_dir})
        file(REMOVE_RECURSE ${_unsigned_dir})
        file(REMOVE ${KAVRINTO_INSTALLER_FILE} ${_settings} ${_inputs} ${_refused_pin})
    endif()
    set(KAVRINTO_INSTALLER_TARGET KAVRINTOSetup)
    return()
endif()

if(_route_count GREATER 1)
    string(REPLACE ";" ", " _routes "${_routes}")
    message(FATAL_ERROR "Sign one way: ${_routes} are all set; empty all but one.")
endif()
foreach(_setting PKCS12 PKCS11_MODULE KEY CERTS COMMAND PASSWORD_FILE TIMESTAMP_URL URL
                 TIMESTAMP_CERTS)
    if(KAVRINTO_SIGN_${_setting} MATCHES "[\r\n]")
        message(FATAL_ERROR "KAVRINTO_SIGN_${_setting} must be one line.")
    endif()
endforeach()
foreach(_setting TIMESTAMP_TIMEOUT COMMAND_TIMEOUT)
    if(NOT KAVRINTO_SIGN_${_setting} MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "KAVRINTO_SIGN_${_setting} must be a whole number of seconds, "
                            "not \"${KAVRINTO_SIGN_${_setting}}\".")
    endif()
endforeach()
# The fingerprint as openssl prints it (colons between bytes) or bare, in either case.
string(REPLACE ":" "" _signer_sha256 "${KAVRINTO_SIGN_SIGNER_SHA256}")
string(TOLOWER "${_signer_sha256}" _signer_sha256)
if(_signer_sha256 AND NOT _signer_sha256 MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "KAVRINTO_SIGN_SIGNER_SHA256 must be the SHA-256 of the signer's "
                        "certificate in hex, not \"${KAVRINTO_SIGN_SIGNER_SHA256}\".")
endif()
string(LENGTH "${_signer_sha256}" _signer_sha256_length)
if(_signer_sha256 AND NOT _signer_sha256_length EQUAL 64)
    message(FATAL_ERROR "KAVRINTO_SIGN_SIGNER_SHA256 must be the SHA-256 of the signer's "
                        "certificate in hex, not \"${KAVRINTO_SIGN_SIGNER_SHA256}\".")
endif()

# osslsigncode signs (but with the command) and verifies every signature.
set(_tools openssl timeout osslsigncode)
if(KAVRINTO_SIGN_PKCS12)
    set(_route pkcs12)
elseif(KAVRINTO_SIGN_PKCS11_MODULE)
    set(_route pkcs11)
    if(NOT KAVRINTO_SIGN_KEY MATCHES "^pkcs11:")
        message(FATAL_ERROR "KAVRINTO_SIGN_KEY must be the pkcs11: URI of the key in the token of "
                            "KAVRINTO_SIGN_PKCS11_MODULE, not \"${KAVRINTO_SIGN_KEY}\".")
    endif()
    if(NOT KAVRINTO_SIGN_CERTS)
        message(FATAL_ERROR "KAVRINTO_SIGN_CERTS must name the PEM file with the certificate of "
                            "KAVRINTO_SIGN_KEY and its chain.")
    endif()
else()
    set(_route command)
    foreach(_setting DUAL URL)
        if(KAVRINTO_SIGN_${_setting})
            message(FATAL_ERROR "KAVRINTO_SIGN_${_setting} does not apply to "
                                "KAVRINTO_SIGN_COMMAND, which makes the signatures itself: "
                                "empty it.")
        endif()
    endforeach()
endif()
if(NOT _route STREQUAL "command" AND NOT KAVRINTO_SIGN_PASSWORD_FILE)
    message(FATAL_ERROR "KAVRINTO_SIGN_PASSWORD_FILE must name the file holding the password of "
                        "KAVRINTO_SIGN_PKCS12 or the PIN of the token of KAVRINTO_SIGN_KEY.")
endif()
foreach(_tool ${_tools})
    find_program(KAVRINTO_${_tool} ${_tool})
    if(NOT KAVRINTO_${_tool})
        message(FATAL_ERROR "Signing needs ${_tool}; scripts/install-deps installs it.")
    endif()
endforeach()
# osslsigncode reaches a PKCS#11 module through OpenSSL's PKCS#11 engine.
if(_route STREQUAL "pkcs11")
    execute_process(COMMAND ${KAVRINTO_openssl} engine pkcs11
                    RESULT_VARIABLE _engine_status OUTPUT_QUIET ERROR_QUIET)
    if(NOT _engine_status EQUAL 0)
        message(FATAL_ERROR "Signing with KAVRINTO_SIGN_PKCS11_MODULE needs OpenSSL's PKCS#11 "
                            "engine (libengine-pkcs11-openssl); scripts/install-deps installs it.")
    endif()
endif()
# The signed copy is checked with Debian's Python and its packages.
execute_process(COMMAND /usr/bin/python3 -c "import pefile, cryptography, asn1crypto"
                RESULT_VARIABLE _python_status OUTPUT_QUIET ERROR_QUIET)
if(NOT _python_status EQUAL 0)
    message(FATAL_ERROR "Signing needs /usr/bin/python3 with pefile, cryptography and asn1crypto "
                        "(python3-pefile, python3-cryptography, python3-asn1crypto); "
                        "scripts/install-deps installs them.")
endif()

set(KAVRINTO_UNSIGNED_FILE ${_unsigned_dir}/KAVRINTOSetup.exe)
get_target_property(_linked_type KAVRINTOSetup TYPE)
if(_linked_type STREQUAL "EXECUTABLE")
    set_target_properties(KAVRINTOSetup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_unsigned_dir})
endif()

# The signing step reads the settings from this file, written only when they change. It holds
# paths, addresses and the command, nothing secret.
if(KAVRINTO_SIGN_DUAL)
    set(_dual 1)
else()
    set(_dual 0)
endif()
file(CONFIGURE OUTPUT ${_settings}
     CONTENT "@_route@\n@KAVRINTO_SIGN_PKCS12@\n@KAVRINTO_SIGN_PKCS11_MODULE@\n\
@KAVRINTO_SIGN_KEY@\n@KAVRINTO_SIGN_CERTS@\n@KAVRINTO_SIGN_COMMAND@\n\
@KAVRINTO_SIGN_PASSWORD_FILE@\n@KAVRINTO_SIGN_TIMESTAMP_URL@\n\
@KAVRINTO_SIGN_TIMESTAMP_TIMEOUT@\n@_dual@\n@KAVRINTO_SIGN_URL@\n\
@KAVRINTO_SIGN_TIMESTAMP_CERTS@\n@_signer_sha256@\n@KAVRINTO_SIGN_COMMAND_TIMEOUT@\n"
     @ONLY)

# What the signature depends on beyond the image and the settings (the files, SOURCE_DATE_EPOCH)
# is looked at on every build; the signing step runs again when it changed.
add_custom_target(KAVRINTOSetup_signing_inputs
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/signing_inputs.sh ${_settings} ${_inputs}
    BYPRODUCTS ${_inputs}
    VERBATIM)
add_custom_command(OUTPUT ${KAVRINTO_INSTALLER_FILE}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sign_installer.sh ${KAVRINTO_UNSIGNED_FILE}
            ${KAVRINTO_INSTALLER_FILE} ${_settings}
    DEPENDS KAVRINTOSetup ${KAVRINTO_UNSIGNED_FILE} ${_settings} ${_inputs}
            ${CMAKE_CURRENT_LIST_DIR}/sign_installer.sh
            ${CMAKE_CURRENT_LIST_DIR}/check_signature.py
    COMMENT "Signing KAVRINTOSetup.exe"
    VERBATIM)
add_custom_target(KAVRINTOSetup_signed ALL DEPENDS ${KAVRINTO_INSTALLER_FILE})
add_dependencies(KAVRINTOSetup_signed KAVRINTOSetup_signing_inputs)
set(KAVRINTO_INSTALLER_TARGET KAVRINTOSetup_signed)
