#pragma once

// Version of the library a host program runs against, as "major.minor.patch".
const char* wavemillVersion();
