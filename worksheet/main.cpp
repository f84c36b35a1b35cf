// The command line and the real terminal around TumblixMain.
int main() { return 0; }
