// Runs a program and ends it as soon as the X server maps its first top-level
// window: `first_map PROGRAM [ARGS...]`, for timing a program's start to its
// first window from outside (process_bench.sh, under Xvfb). Exits 0 when a
// window was mapped, 1 when the program ended first or the display is missing.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_map PROGRAM [ARGS...]\n");
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "first_map: no display\n");
    return 1;
  }
  // Told of every window mapped on the root before the program starts.
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_request_check(
      x, xcb_change_window_attributes_checked(x, screen->root, XCB_CW_EVENT_MASK, &mask));
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 1;
  pollfd watch{xcb_get_file_descriptor(x), POLLIN, 0};
  for (bool mapped = false; !mapped;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      mapped = mapped || ((event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                          !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect);
      std::free(event);
    }
    if (mapped) {
      status = 0;
    } else if (waitpid(child, nullptr, WNOHANG) == child || xcb_connection_has_error(x)) {
      return 1;  // the program ended without a window
    } else {
      poll(&watch, 1, 5);
    }
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  xcb_disconnect(x);
  return status;
}
