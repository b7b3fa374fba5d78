#pragma once
// Plugs the KRELO server emulation into the embedded driver of the
// data-access layer. Every program that opens sqlite: connections calls it
// once before the first connection.

namespace est30::server {

void installEmbeddedServer();

}  // namespace est30::server
