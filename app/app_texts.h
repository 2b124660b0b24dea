#pragma once
// Texts of the program that more than one handler shows.

namespace corvalis::app {

// Our web address: "Visit Our Site" opens it, and start-up prints it under the warning about a Windows
// version it does not recognise.
inline constexpr const char* kOurSiteAddress = "http://www.corvalis.example/";

}  // namespace corvalis::app
