# The installed layout (`cmake --install build --prefix <dir>`, DESTDIR honoured) and the Debian
# package (`cpack -G DEB` in the build folder):
#   bin/                    the programs
#   libexec/sonvera/        the console tools coder and flv, links to the system's sox and soxi
#   lib/sonvera/            the codec module the CD component loads on first use
#   share/sonvera/          skins, sounds and pictures
#   share/applications/, share/icons/hicolor/, share/metainfo/   the desktop files
# The programs find their tools and files from their own folder (see foundation/InstallPaths.h),
# so the prefix can be anywhere; nothing is written under it at run time.

set(SONVERA_PROGRAMS sonvera trimora morphix fusilo discora)
foreach(program ${SONVERA_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
foreach(tool coder flv)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION libexec/sonvera)
  endif()
endforeach()
if(TARGET sonvera_cdcodecs)
  install(TARGETS sonvera_cdcodecs LIBRARY DESTINATION lib/sonvera)
endif()

# sox and soxi: links to the system's programs, made in the staging or target folder.
foreach(tool sox soxi)
  string(TOUPPER ${tool} var)
  if(SONVERA_${var}_PROGRAM)
    install(CODE "
      set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/libexec/sonvera\")
      file(MAKE_DIRECTORY \"\${dir}\")
      file(REMOVE \"\${dir}/${tool}\")
      file(CREATE_LINK \"${SONVERA_${var}_PROGRAM}\" \"\${dir}/${tool}\" SYMBOLIC)
      message(STATUS \"Installing: \${dir}/${tool} -> ${SONVERA_${var}_PROGRAM}\")")
  endif()
endforeach()

# Skins, sounds and pictures the build laid out beside the programs; settings files a developer
# left in the build folder are not shipped.
install(DIRECTORY ${SONVERA_DIST_DIR}/ DESTINATION share/sonvera
  FILES_MATCHING
  PATTERN "*.she" PATTERN "*.wav" PATTERN "*.png" PATTERN "*.jpg" PATTERN "*.bmp"
  PATTERN "data" EXCLUDE PATTERN "lib" EXCLUDE)

# The Debian package.
set(CPACK_PACKAGE_NAME sonvera)
set(CPACK_PACKAGE_VENDOR "The Sonvera developers")
set(CPACK_PACKAGE_CONTACT "The Sonvera developers <developers@sonvera.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Audio suite: cutter, converter, merger and CD ripper")
set(CPACK_PACKAGE_DESCRIPTION
    "Trimora cuts a section out of an audio or video file, Morphix converts files between\n\
formats, Fusilo joins files into one MP3 and Discora rips CD tracks; the launcher sonvera\n\
starts them. The audio work runs in FFmpeg and SoX.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sonvera.example.org/")
# Libraries the programs link come from dpkg-shlibdeps; the console tools and the Qt pieces
# loaded at run time are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, sox, libsox-fmt-all, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
set(CPACK_GENERATOR DEB)
include(CPack)
