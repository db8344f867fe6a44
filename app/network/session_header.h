#pragma once

// The header that carries the signed-in user's session token to the service. Both the app and the
// reference service use this name; a service that does not know it ignores it.
inline constexpr char kSessionTokenHeader[] = "X-Tavelle-Token";
