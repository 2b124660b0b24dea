// SAMPLE.dll: exports by name, by ordinal only and forwarded (see sample.def); imports from
// KERNEL32.dll by name.
#include <windows.h>

int Alpha(void) { return (int)GetTickCount(); }
int Zeta(void) { return 2; }
int Hidden(void) { return 3; }

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
