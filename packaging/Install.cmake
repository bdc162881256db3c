# Install rules that both programs' packages share: compressed manual pages, and the
# copyright file and changelog that every Debian package carries.

# Installs man/NAME.1 gzip'd, without a time stamp, as COMPONENT.
function(quarzel_install_man_page name component)
    set(page ${PROJECT_SOURCE_DIR}/man/${name}.1)
    set(packed ${PROJECT_BINARY_DIR}/man/${name}.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND gzip -9 -n -c ${page} > ${packed}
        DEPENDS ${page} VERBATIM)
    add_custom_target(${name}-man-page ALL DEPENDS ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

# The copyright file and the changelog in the documentation folder of PACKAGE.
function(quarzel_install_package_docs package component)
    set(changelog ${PROJECT_BINARY_DIR}/packaging/${package}/changelog.gz)
    add_custom_command(OUTPUT ${changelog}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/${package}
        COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
    add_custom_target(${package}-changelog ALL DEPENDS ${changelog})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()
