#pragma once

#include "core/system/Services.h"

#include <string>

/// Shows an address in the desktop's browser.
void OpenURL(const std::string& url);

/// Shows a page of one of the product's sites, or tells the user which setting lacks its address.
void OpenServicePage(Velmo::Services::Service site, const std::string& path);
