#pragma once

#include "ui/common/ExternalLinksPage.h"

/// The page of the cloud-documents browser.
class CustomQWebEnginePage : public ExternalLinksPage {
public:
    using ExternalLinksPage::ExternalLinksPage;
};
