// Built into the video tests of the sanitized build only. They encode and
// decode with FFmpeg in the test process, and the system libraries it brings
// in (libsrt, GLib) hold dynamic thread-local storage that LeakSanitizer's
// scan of the main thread misreads on this glibc: its tracer crashes at exit
// ("Tracer caught signal 11", a DTLS range starting near 0), so no leak
// check would run at all. Without the TLS scan the check runs; the two
// libraries' blocks that only their TLS holds are in lsan.supp.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
