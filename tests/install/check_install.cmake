# Installs the build into PREFIX and checks what registers .cut files.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

# Every program the build made goes beside tessary.
foreach(program tessary trovik oltrane varnel2d varnel3d skellan pelmora)
  if(EXISTS ${BUILD_DIR}/bin/${program} AND NOT EXISTS ${PREFIX}/bin/${program})
    message(FATAL_ERROR "${program} is not installed beside tessary")
  endif()
endforeach()

if(NOT EXISTS ${PREFIX}/bin/tessary)
  message(FATAL_ERROR "tessary is not installed")
endif()

function(expect file text)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} does not hold \"${text}\":\n${content}")
  endif()
endfunction()

set(desktop ${PREFIX}/share/applications/tessary.desktop)
expect(${desktop} "Exec=tessary %f")
expect(${desktop} "MimeType=application/x-tessary-cut;")
expect(${PREFIX}/share/mime/packages/tessary-cut.xml "<glob pattern=\"*.cut\"/>")

find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "update-mime-database rejected the MIME file")
  endif()
  expect(${PREFIX}/share/mime/globs2 "application/x-tessary-cut:*.cut")
endif()
