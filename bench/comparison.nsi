; The comparison installer of the benchmark: the same 22 files and the same work as our installer,
; as far as NSIS goes. An install-folder page, then the install: the driver package into
; <folder>\Driver, its setup program run there and waited for, the main program into the folder,
; the two per-user values, the desktop shortcut. Files are stored, not compressed, so that both
; installers carry the payload byte for byte.
;
;   makensis -V2 -DPAYLOAD_DIR=/path/to/the/22/files -DOUT_FILE=/path/to/nsis-setup.exe \
;            -DUNICODE_BUILD=false comparison.nsi
;
; UNICODE_BUILD false makes an ANSI installer (narrow calls, like ours); true a Unicode one.

!ifndef PAYLOAD_DIR
  !error "PAYLOAD_DIR must name the folder of the 22 payload files"
!endif
!ifndef OUT_FILE
  !error "OUT_FILE must name the installer to write"
!endif
!ifndef UNICODE_BUILD
  !define UNICODE_BUILD false
!endif

Unicode ${UNICODE_BUILD}
SetCompress off

Name "NSIS comparison"
OutFile "${OUT_FILE}"
InstallDir "C:\KAVRINTO"
RequestExecutionLevel user

Page directory
Page instfiles

Section
  WriteRegStr HKCU "Software\Velmora\KAVRINTO" "FilePath" "$INSTDIR"

  SetOutPath "$INSTDIR\Driver"
  File "${PAYLOAD_DIR}/vlm_bus.sys"
  File "${PAYLOAD_DIR}/vlm_cm95.sys"
  File "${PAYLOAD_DIR}/vlm_cmnt.sys"
  File "${PAYLOAD_DIR}/vlm_cr.sys"
  File "${PAYLOAD_DIR}/vlm_mdfl.sys"
  File "${PAYLOAD_DIR}/vlm_mdm.sys"
  File "${PAYLOAD_DIR}/vlm_serd.sys"
  File "${PAYLOAD_DIR}/vlm_wh95.sys"
  File "${PAYLOAD_DIR}/vlm_whnt.sys"
  File "${PAYLOAD_DIR}/vlm_bus.inf"
  File "${PAYLOAD_DIR}/vlm_mdm2.inf"
  File "${PAYLOAD_DIR}/vlm_mdmv.inf"
  File "${PAYLOAD_DIR}/vlm_mdmw.inf"
  File "${PAYLOAD_DIR}/vlm_sdm2.inf"
  File "${PAYLOAD_DIR}/vlm_sdmv.inf"
  File "${PAYLOAD_DIR}/vlm_sdmw.inf"
  File "${PAYLOAD_DIR}/vlm_comm.vxd"
  File "${PAYLOAD_DIR}/vlm_vcd.vxd"
  File "${PAYLOAD_DIR}/vlm_vcr.vxd"
  File "${PAYLOAD_DIR}/VLM_Uninstall.exe"
  File "${PAYLOAD_DIR}/Setup.exe"
  ExecWait '"$INSTDIR\Driver\Setup.exe"'

  WriteRegStr HKCU "Software\Velmora\KAVRINTO" "USB Downloader" "0"
  SetOutPath "$INSTDIR"
  File "${PAYLOAD_DIR}/KAVRINTO.exe"
  CreateShortcut "$DESKTOP\KAVRINTO.LNK" "$INSTDIR\KAVRINTO.exe" "" "$INSTDIR\KAVRINTO.exe" 0
SectionEnd
