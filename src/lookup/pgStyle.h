#pragma once
// The style argument of the single-pick dialogs: with the search panel or
// only the list.
namespace est30::lookup {

enum pgStyle { pgSingle, pgWordSearch };

}  // namespace est30::lookup
