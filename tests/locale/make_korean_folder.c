/* Creates the folder D:\한국어 폴더 ("Korean folder") with the narrow call, its name in code page
   949; ends with 0 when it was made, else with the system's error code. */
#include <windows.h>

int main(void)
{
    /* "D:\한국어 폴더" */
    static const char kFolder[] = "D:\\\xc7\xd1\xb1\xb9\xbe\xee\x20\xc6\xfa\xb4\xf5";
    if (GetACP() != 949)
        return -1;
    return CreateDirectoryA(kFolder, NULL) ? 0 : (int)GetLastError();
}
