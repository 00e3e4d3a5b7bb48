// Entry point of zovi; the host boots the machine and runs the program on it.
int main() { return 0; }
