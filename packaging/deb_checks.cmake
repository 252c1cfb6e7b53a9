# Read by cpack before it packs: the histories that name versions (the Debian changelog, the
# AppStream releases) have an entry for the version being packed.
file(STRINGS "${CPACK_VORLIX_CHANGELOG}" top LIMIT_COUNT 1)
if(NOT top MATCHES "^vorlix \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CPACK_VORLIX_CHANGELOG}: the first line is not 'vorlix (VERSION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_VORLIX_CHANGELOG}: the newest entry is for ${CMAKE_MATCH_1}, but "
                      "the project's version is ${CPACK_PACKAGE_VERSION}: add an entry for it")
endif()
file(STRINGS "${CPACK_VORLIX_METAINFO}" release REGEX "<release " LIMIT_COUNT 1)
if(NOT release MATCHES "version=\"([^\"]+)\"")
  message(FATAL_ERROR "${CPACK_VORLIX_METAINFO}: no <release version=\"...\"> entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_VORLIX_METAINFO}: the newest release is ${CMAKE_MATCH_1}, but "
                      "the project's version is ${CPACK_PACKAGE_VERSION}: add a release for it")
endif()
