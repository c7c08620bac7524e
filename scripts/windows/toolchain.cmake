# Cross-compiling for Windows 10/11 x64 with mingw-w64 (the posix thread model, for std::thread),
# against the libraries that scripts/windows/sdk.sh built into $TAVU_WINDOWS_SDK.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT TAVU_WINDOWS_SDK AND DEFINED ENV{TAVU_WINDOWS_SDK})
  set(TAVU_WINDOWS_SDK "$ENV{TAVU_WINDOWS_SDK}")
endif()
# try_compile projects see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVU_WINDOWS_SDK)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TAVU_WINDOWS_SDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(TAVU_WINDOWS_SDK)
  # pkg-config looks only at the target's libraries, never at the build machine's.
  set(ENV{PKG_CONFIG_LIBDIR} "${TAVU_WINDOWS_SDK}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
