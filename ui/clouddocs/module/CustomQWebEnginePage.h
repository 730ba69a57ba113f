#pragma once

#include "ui/common/module/ExternalLinksPage.h"

/// The page of the cloud-documents browser.
class CustomQWebEnginePage : public ExternalLinksPage {
public:
    using ExternalLinksPage::ExternalLinksPage;
};
