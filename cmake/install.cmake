# Install rules: `cmake --install` puts a working tool under any prefix, and the Debian package
# (scripts/package, through CPack) is made from them.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${PROJECT_BINARY_DIR}/install)

install(TARGETS mosaicor-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(man_pages mosaicor-cli)
if(MOSAICOR_GUI)
  install(TARGETS mosaicor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS mosaicor_print LIBRARY DESTINATION ${MOSAICOR_PRINT_MODULE_DIR})
  install(FILES ${packaging}/mosaicor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${packaging}/mosaicor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  list(APPEND man_pages mosaicor)
endif()
# Its presence tells a program it is installed, so it keeps its data in the user's directory.
install(FILES ${packaging}/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/mosaicor)
install(FILES ${PROJECT_BINARY_DIR}/mosaicor-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME mosaicor-cli)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages and the changelog go compressed, as Debian wants them, without a time stamp.
configure_file(${packaging}/changelog.in ${staged}/changelog @ONLY)
set(compressed)
foreach(page ${man_pages})
  list(APPEND compressed ${packaging}/man/${page}.1)
endforeach()
foreach(source ${compressed} ${staged}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${staged}/${name}.gz COMMAND gzip -9nc ${source} > ${staged}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed_outputs ${staged}/${name}.gz)
endforeach()
add_custom_target(mosaicor-compressed-docs ALL DEPENDS ${compressed_outputs})
foreach(page ${man_pages})
  install(FILES ${staged}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# An installation of every variant: mosaicor-N and mosaicor-cli-N name the variant they start,
# each a symbolic link to one program (and to its manual page and completion).
if(MOSAICOR_VARIANT STREQUAL "all")
  set(links ${staged}/links)
  file(REMOVE_RECURSE ${links})
  file(MAKE_DIRECTORY ${links}/bin ${links}/man ${links}/completions)
  foreach(code ${MOSAICOR_VARIANT_CODES})
    foreach(program ${man_pages})
      file(CREATE_LINK ${program} ${links}/bin/${program}-${code} SYMBOLIC)
      file(CREATE_LINK ${program}.1.gz ${links}/man/${program}-${code}.1.gz SYMBOLIC)
    endforeach()
    file(CREATE_LINK mosaicor-cli ${links}/completions/mosaicor-cli-${code} SYMBOLIC)
  endforeach()
  install(DIRECTORY ${links}/bin/ DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${links}/man/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(DIRECTORY ${links}/completions/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosaicor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Mosaicor developers <mosaicor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for two-sided protocol converters")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Mosaicor configures the converters of the Mosaicor family: projects,
communication parameters, data-mapping tables, description files (GSDML,
GSD, EDS, MIB), the converter's configuration image and the device update.

One installation serves every converter variant: mosaicor asks for the
variant when it starts, mosaicor-N and mosaicor-cli-N start variant N, and
each variant keeps its projects apart.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
include(CPack)
