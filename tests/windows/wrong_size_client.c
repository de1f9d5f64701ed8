/* A caller whose own declaration of OpenComPort takes two arguments (8 bytes)
 * where the DLL's takes one (4). It must not link through the import library:
 * the called function would remove the wrong number of bytes from the stack. */
int __stdcall OpenComPort(int port, int baud);

int main(void) { return OpenComPort(0, 9600); }
