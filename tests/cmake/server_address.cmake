# Run with cmake -P: the build's check of the game server address, over a
# table of addresses. Fails (message FATAL_ERROR) on the first wrong answer.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ServerAddress.cmake)
set(accepted
  "https://games.example.org" "https://10.0.0.7:8642/api" "HTTPS://Example.org"
  "http://127.0.0.1:8642" "http://127.1.2.3/" "http://localhost:9" "http://[::1]:8642/x")
set(refused
  "http://example.org" "http://10.0.0.7:8642" "http://127.0.0.1.example.org/" "http://user@evil.org"
  "ftp://127.0.0.1" "127.0.0.1:8642" "http://[2001:db8::1]/")
foreach(url IN LISTS accepted)
  gr_server_address_problem("${url}" problem)
  if(problem)
    message(FATAL_ERROR "${url} refused: ${problem}")
  endif()
endforeach()
foreach(url IN LISTS refused)
  gr_server_address_problem("${url}" problem)
  if(NOT problem)
    message(FATAL_ERROR "${url} accepted")
  endif()
endforeach()
