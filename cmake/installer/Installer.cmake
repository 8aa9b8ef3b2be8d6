# The Windows installer, Korventa-<version>-setup.exe, made with NSIS's makensis (Debian
# package nsis). It is one 32-bit installer for both builds, so it starts on every supported
# Windows, and it carries both programs: the x64 one for x64 Windows, the x86 one elsewhere.
# Each build tree can make it, taking the other build's program from the sibling tree
# (build/x64 and build/x86; the Makefile builds both first). Not part of the default build:
# `make dist` and the installer test build it through the `installer` target.
find_program(MAKENSIS makensis)
set(KORVENTA_INSTALLER ${CMAKE_BINARY_DIR}/Korventa-${PROJECT_VERSION}-setup.exe)
set(installer_script ${CMAKE_CURRENT_LIST_DIR}/Korventa.nsi)

if(KORVENTA_ARCH STREQUAL "x64")
  set(other_arch x86)
else()
  set(other_arch x64)
endif()
set(KORVENTA_OTHER_BUILD_DIR ${CMAKE_BINARY_DIR}/../${other_arch} CACHE PATH
    "The build tree of the other architecture, whose Korventa.exe the installer and `make dist` also carry")
get_filename_component(other_program ${KORVENTA_OTHER_BUILD_DIR}/Korventa.exe ABSOLUTE)
set(KORVENTA_PROGRAM_${KORVENTA_ARCH} $<TARGET_FILE:Korventa>)
set(KORVENTA_PROGRAM_${other_arch} ${other_program})

# Everything makensis is told but the programs and the output, for this target and for `dist`.
set(makensis_options -V2 -INPUTCHARSET UTF8
    -DVERSION=${PROJECT_VERSION}
    -DCOPYRIGHT=${KORVENTA_COPYRIGHT}
    -DICON=${KORVENTA_ASSETS}/korventa.ico)

if(MAKENSIS)
  add_custom_command(OUTPUT ${KORVENTA_INSTALLER}
    COMMAND ${MAKENSIS} ${makensis_options}
            -DEXE_X86=${KORVENTA_PROGRAM_x86}
            -DEXE_X64=${KORVENTA_PROGRAM_x64}
            -DOUTFILE=${KORVENTA_INSTALLER}
            ${installer_script}
    DEPENDS Korventa ${other_program} ${installer_script} ${KORVENTA_ASSETS}/korventa.ico
    COMMENT "Making the installer Korventa-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
else()
  add_custom_command(OUTPUT ${KORVENTA_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E echo "makensis not found: install the Debian package nsis (cmake/install-deps.sh nsis)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
add_custom_target(installer DEPENDS ${KORVENTA_INSTALLER})
# For the installer test, configured before this file is read.
set_target_properties(installer PROPERTIES KORVENTA_INSTALLER_FILE ${KORVENTA_INSTALLER})

# The Windows Installer packages for an office's IT, Korventa-<version>-x64.msi and
# Korventa-<version>-x86.msi, one per program, both from Korventa.wxs (made by msi.sh with
# wixl, Debian packages wixl and msitools). Made by `make dist` only, and by their tests.
set(KORVENTA_PACKAGE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/Korventa.wxs)
# What msi.sh is told after the output, the program and the architecture.
set(KORVENTA_PACKAGE_ARGUMENTS ${PROJECT_VERSION} ${KORVENTA_COMPANY} ${KORVENTA_ASSETS}/korventa.ico
    ${KORVENTA_PACKAGE_SOURCE})

# `make dist`: the portable programs, the installer and the packages made anew from copies of
# them (signed first when a certificate is given) and SHA256SUMS, nothing else
# (cmake/installer/dist.sh). The x86 build is the portable Korventa.exe, since every supported
# Windows runs it.
set(KORVENTA_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where `make dist` puts the programs and the installers")
set(KORVENTA_DIST_ARGUMENTS ${KORVENTA_PROGRAM_x86} ${KORVENTA_PROGRAM_x64} ${KORVENTA_PACKAGE_ARGUMENTS}
    ${installer_script} ${MAKENSIS} ${makensis_options})
add_custom_target(dist
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/dist.sh ${KORVENTA_DIST_DIR} ${KORVENTA_DIST_ARGUMENTS}
  DEPENDS Korventa ${other_program} ${installer_script} ${KORVENTA_PACKAGE_SOURCE}
  VERBATIM)
