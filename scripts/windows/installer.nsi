; The installer of Tavu for Windows 10/11 x64: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\Tavu, a Start-menu entry and an uninstaller listed under Apps.
; package.sh passes VERSION, SOURCE_DIR (the program folder), OUT_FILE and ICON.
; Silent: TavuSetup-<version>.exe /S [/D=<folder>]; uninstall.exe /S.
; The program is x64 only, and so is its installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Tavu"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavu"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\Tavu"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" ""

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavu.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Tavu"
  SetOutPath "$INSTDIR"
  ; An update replaces the program's files; nothing of the user's lives here.
  RMDir /r "$INSTDIR\data"
  File /r "${SOURCE_DIR}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tavu.lnk" "$INSTDIR\tavu.exe" "" "$INSTDIR\tavu.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavu.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Tavu.lnk"
  ; Only what the installer put there: a folder the user chose may hold other things.
  Delete "$INSTDIR\tavu.exe"
  Delete "$INSTDIR\qt.conf"
  RMDir /r "$INSTDIR\data"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The phone-link registration the program writes at each start. The user's sign-in and
  ; settings (in the user's application data) stay, as they do across an update.
  DeleteRegKey HKCU "Software\Classes\Tavu.PhoneLink"
  DeleteRegKey HKCU "Software\Tavu\Capabilities"
  DeleteRegKey /ifempty HKCU "Software\Tavu"
  DeleteRegValue HKCU "Software\RegisteredApplications" "Tavu"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
