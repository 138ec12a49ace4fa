// Preloaded into the sanitizer runs (tools/sanitizer/run): libraries are never unloaded, so what
// a library keeps for the life of the process is still reachable, and named, when the leak check
// runs at exit. Mesa loads its GL driver and drops it again before then, which would otherwise
// turn the driver's process-wide state into nameless "leaks".
extern "C" int dlclose(void*) { return 0; }
