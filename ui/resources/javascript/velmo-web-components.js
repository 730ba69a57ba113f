// Velmo's page components: the gallery of cloud documents, the content library's cloud tab and the account and
// project picker. Each is drawn from a property object; setProps takes the properties that change.
(function () {
    'use strict';

    var Types = Object.freeze({ GalleryModal: 0, AccountProjectPicker: 1, ContentLibrary: 2 });
    var INVALID_CHARACTERS = ['<', '>', ':', '"', '/', '|', '?', '*', '`', '\\'];
    var EXTENSIONS_LEFT_OUT = ['.vmd', '.obj', '.stl', '.sat', '.img'];
    var DEFAULT_FILE_TYPES = [
        { displayName: 'Velmo (VMD)', extension: 'vmd' },
        { displayName: 'OBJ', extension: 'obj' },
        { displayName: 'STL', extension: 'stl' }
    ];
    var SORTS = Object.freeze({ name: 'name', date: 'date' });
    var THUMBNAIL_TRIES = 3;
    var reloads = 0;

    function element(tag, className, text) {
        var node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined && text !== null)
            node.textContent = String(text);
        return node;
    }

    function clear(node) {
        while (node.firstChild)
            node.removeChild(node.firstChild);
    }

    function text(props, key, fallback) {
        var texts = props.translatedText || {};
        return typeof texts[key] === 'string' && texts[key] ? texts[key] : fallback;
    }

    function isFolder(item) {
        return item.type === 'folders' || !item.fileExtension;
    }

    function extensionOf(item) {
        return String(item.fileExtension || '').toLowerCase();
    }

    function timeOf(item) {
        var value = item.lastModified;
        if (typeof value === 'number')
            return value;
        var parsed = Date.parse(value);
        if (!isNaN(parsed))
            return parsed;
        var number = Number(value);
        return isNaN(number) ? 0 : number;
    }

    function permissionsOf(item) {
        var p = item.permissionObject || {};
        return { view: !!p.view, download: !!p.download, upload: !!p.upload, create: !!p.create, admin: !!p.admin };
    }

    function isViewOnly(p) {
        return p.view && !p.download && !p.upload && !p.create && !p.admin;
    }

    function isViewAndDownloadOnly(p) {
        return p.view && p.download && !p.upload && !p.create && !p.admin;
    }

    function hasInvalidCharacter(name) {
        return INVALID_CHARACTERS.some(function (c) { return name.indexOf(c) >= 0; });
    }

    function nameForSaving(name) {
        var lower = name.toLowerCase();
        for (var i = 0; i < EXTENSIONS_LEFT_OUT.length; ++i) {
            var extension = EXTENSIONS_LEFT_OUT[i];
            if (lower.length > extension.length && lower.slice(-extension.length) === extension)
                return name.slice(0, -extension.length);
        }
        return name;
    }

    function iconClass(item, icons) {
        icons = icons || {};
        if (isFolder(item))
            return icons.folderIcon;
        var byExtension = { obj: icons.objIcon, sat: icons.satIcon, skp: icons.skpIcon, stl: icons.stlIcon,
                            kmx: icons.kmxIcon, tbw: icons.tbwIcon };
        return byExtension[extensionOf(item)] || icons.defaultIcon;
    }

    // Folders first; then by lower-cased name, A before Z, or by date, newest first.
    function sortItems(items, sort) {
        return items.slice().sort(function (a, b) {
            var folders = (isFolder(b) ? 1 : 0) - (isFolder(a) ? 1 : 0);
            if (folders)
                return folders;
            if (sort === SORTS.name) {
                var x = String(a.name).toLowerCase();
                var y = String(b.name).toLowerCase();
                return x < y ? -1 : x > y ? 1 : 0;
            }
            return timeOf(b) - timeOf(a);
        });
    }

    function ReactComponentRenderer(componentType, container) {
        this.type = componentType;
        this.container = container;
        this.props = {};
        this.sort = SORTS.date;
        this.filter = '';
        this.search = '';
        this.shownPages = 1;
        this.fileName = '';
        this.pickerOpen = false;
        this.build();
    }

    ReactComponentRenderer.prototype.setProps = function (changes) {
        var props = this.props;
        var itemsChanged = 'items' in changes && changes.items !== props.items;
        Object.keys(changes).forEach(function (key) { props[key] = changes[key]; });
        if ('defaultFileName' in changes && typeof changes.defaultFileName === 'string' && changes.defaultFileName)
            this.fileName = changes.defaultFileName;
        if (itemsChanged)
            this.shownPages = 1;
        this.render(itemsChanged);
    };

    ReactComponentRenderer.prototype.build = function () {
        var self = this;
        var root = element('div', this.type === Types.ContentLibrary ? 'velmo__content_library'
                                                                      : 'velmo__gallery_modal');
        this.root = root;
        if (this.type === Types.GalleryModal) {
            var header = element('div', 'velmo__gallery_header');
            this.title = element('h1', 'velmo__gallery_title');
            header.appendChild(this.title);
            this.picker = this.buildPicker();
            header.appendChild(this.picker);
            this.refreshButton = element('button', 'velmo__icon_button velmo__refresh', '\u21bb');
            this.refreshButton.addEventListener('click', function () { self.call('refreshCallBack'); });
            header.appendChild(this.refreshButton);
            this.closeButton = element('button', 'velmo__icon_button velmo__close', '\u00d7');
            this.closeButton.addEventListener('click', function () { self.call('onCloseClicked'); });
            header.appendChild(this.closeButton);
            root.appendChild(header);
        } else {
            this.picker = this.buildPicker();
            root.appendChild(this.picker);
        }
        if (this.type === Types.AccountProjectPicker) {
            this.container.appendChild(root);
            return;
        }

        var toolbar = element('div', 'velmo__gallery_toolbar');
        var crumbs = element('div', 'velmo__breadcrumbs');
        this.moreTabs = element('button', 'velmo__more_tabs', '...');
        this.moreTabs.addEventListener('click', function () {
            self.tabs.scrollLeft = self.tabs.scrollLeft > 0 ? 0 : self.tabs.scrollWidth;
        });
        this.tabs = element('div', 'velmo__tabs');
        crumbs.appendChild(this.moreTabs);
        crumbs.appendChild(this.tabs);
        toolbar.appendChild(crumbs);
        if (this.type === Types.ContentLibrary) {
            this.searchField = element('input', 'velmo__search');
            this.searchField.type = 'search';
            this.searchField.addEventListener('input', function () {
                self.search = self.searchField.value;
                self.shownPages = 1;
                self.render(true);
            });
            toolbar.appendChild(this.searchField);
            this.refreshButton = element('button', 'velmo__icon_button velmo__refresh', '\u21bb');
            this.refreshButton.addEventListener('click', function () { self.call('refreshCallBack'); });
            toolbar.appendChild(this.refreshButton);
        } else {
            this.sortChoice = element('select', 'velmo__sort');
            this.sortChoice.addEventListener('change', function () {
                self.sort = self.sortChoice.value;
                self.shownPages = 1;
                self.render(true);
            });
            toolbar.appendChild(this.sortChoice);
        }
        this.filterChoice = element('select', 'velmo__filter');
        this.filterChoice.addEventListener('change', function () {
            self.filter = self.filterChoice.value;
            self.shownPages = 1;
            self.render(true);
        });
        toolbar.appendChild(this.filterChoice);
        this.docsLink = element('a', 'velmo__docs_link');
        this.docsLink.target = '_blank';
        this.docsLink.rel = 'noopener';
        toolbar.appendChild(this.docsLink);
        root.appendChild(toolbar);

        this.progressBar = element('div', 'velmo__progress_bar');
        this.progressBar.appendChild(element('div', 'velmo__progress_bar_value'));
        root.appendChild(this.progressBar);

        this.body = element('div', 'velmo__gallery_body');
        this.body.addEventListener('scroll', function () {
            if (self.body.scrollTop + self.body.clientHeight >= self.body.scrollHeight - 2)
                self.showMore();
        });
        this.message = element('div', 'velmo__message');
        this.tiles = element('div', 'velmo__tiles');
        this.body.appendChild(this.message);
        this.body.appendChild(this.tiles);
        root.appendChild(this.body);

        if (this.type === Types.GalleryModal) {
            this.footer = this.buildSaveFooter();
            root.appendChild(this.footer);
            this.ring = element('div', 'velmo__progress_ring_overlay');
            this.ring.appendChild(element('div', 'velmo__progress_ring'));
            root.appendChild(this.ring);
        }

        root.addEventListener('keydown', function (event) {
            if ((event.ctrlKey || event.metaKey) && (event.key === 'a' || event.key === 'A') &&
                event.target !== self.fileField && event.target !== self.searchField) {
                event.preventDefault();
                event.stopPropagation();
            } else if (event.key === 'Escape' && self.type === Types.GalleryModal) {
                event.preventDefault();
                self.call('onCloseClicked');
            }
        });
        this.container.appendChild(root);
    };

    ReactComponentRenderer.prototype.buildPicker = function () {
        var self = this;
        var picker = element('div', 'velmo__picker');
        this.pickerButton = element('button', 'velmo__picker_button');
        this.pickerButton.addEventListener('click', function () {
            self.pickerOpen = !self.pickerOpen;
            self.renderPicker();
        });
        this.pickerList = element('div', 'velmo__picker_list');
        picker.appendChild(this.pickerButton);
        picker.appendChild(this.pickerList);
        // The path as it was when the click began: the button's content is drawn anew by the click itself, so
        // that its target may no longer lie in the picker.
        document.addEventListener('click', function (event) {
            if (self.pickerOpen && event.composedPath().indexOf(picker) < 0) {
                self.pickerOpen = false;
                self.renderPicker();
            }
        });
        return picker;
    };

    ReactComponentRenderer.prototype.buildSaveFooter = function () {
        var self = this;
        var footer = element('div', 'velmo__save_footer');
        this.fileField = element('input', 'velmo__file_name');
        this.fileField.type = 'text';
        this.fileField.addEventListener('input', function () {
            self.fileName = self.fileField.value;
            self.renderFooter();
        });
        this.fileField.addEventListener('keydown', function (event) {
            if (event.key === 'Enter') {
                event.preventDefault();
                self.save();
            }
        });
        this.invalidText = element('div', 'velmo__invalid_name');
        this.cancelButton = element('button', 'velmo__button velmo__cancel');
        this.cancelButton.addEventListener('click', function () {
            var options = self.props.cancelOptions;
            if (options && typeof options.cancelCallback === 'function')
                options.cancelCallback();
        });
        this.saveButton = element('button', 'velmo__button velmo__primary velmo__save');
        this.saveButton.addEventListener('click', function () { self.save(); });
        this.saveButtonHolder = element('span', 'velmo__save_holder');
        this.saveButtonHolder.appendChild(this.saveButton);
        var row = element('div', 'velmo__save_row');
        row.appendChild(this.fileField);
        row.appendChild(this.cancelButton);
        row.appendChild(this.saveButtonHolder);
        footer.appendChild(row);
        footer.appendChild(this.invalidText);
        return footer;
    };

    ReactComponentRenderer.prototype.call = function (handler) {
        var props = this.props;
        if (typeof props[handler] === 'function')
            return props[handler].apply(null, Array.prototype.slice.call(arguments, 1));
        return undefined;
    };

    ReactComponentRenderer.prototype.canSave = function () {
        var name = this.fileName.trim();
        return !this.props.saveButtonDisabled && name.length > 0 && !hasInvalidCharacter(this.fileName);
    };

    ReactComponentRenderer.prototype.save = function () {
        if (this.canSave() && typeof this.props.saveButtonCallback === 'function')
            this.props.saveButtonCallback(this.fileName);
    };

    // The items that pass the filter and the search, sorted.
    ReactComponentRenderer.prototype.visibleItems = function () {
        var props = this.props;
        var types = Array.isArray(props.supportedFileTypes) && props.supportedFileTypes.length
                        ? props.supportedFileTypes : DEFAULT_FILE_TYPES;
        var allowed = this.filter ? [this.filter]
                                  : types.map(function (type) { return String(type.extension).toLowerCase(); });
        var search = this.search.toLowerCase();
        var items = (props.items || []).filter(function (item) {
            if (search && String(item.name).toLowerCase().indexOf(search) < 0)
                return false;
            return isFolder(item) || allowed.indexOf(extensionOf(item)) >= 0;
        });
        return sortItems(items, this.sort);
    };

    ReactComponentRenderer.prototype.showMore = function () {
        var count = this.visibleItems().length;
        var pageSize = this.props.pageSize || 30;
        var lastPage = Math.ceil(count / pageSize) - 1;
        if (this.shownPages - 1 < lastPage) {
            ++this.shownPages;
            this.renderTiles();
        }
    };

    ReactComponentRenderer.prototype.render = function (itemsChanged) {
        var props = this.props;
        this.root.style.display = props.visible === false ? 'none' : '';
        if (this.title)
            this.title.textContent = props.headerTitle || '';
        this.renderPicker();
        if (this.type === Types.AccountProjectPicker)
            return;
        this.renderTabs();
        this.renderChoices();
        var url = props.quorvaDocsUrl;
        this.docsLink.style.display = url ? '' : 'none';
        if (url)
            this.docsLink.href = url;
        this.docsLink.textContent = text(props, 'viewFilesInCloudLinkText', 'View in Quorva Docs');
        this.progressBar.classList.toggle('velmo__visible', !!props.spinnerEnabled);
        if (this.searchField)
            this.searchField.placeholder = text(props, 'searchPlaceholderText', 'Search');

        // A message stands above the tiles: after a failed download the files stay at hand for another try.
        var message = props.message;
        this.message.style.display = message ? '' : 'none';
        if (message) {
            this.message.textContent = message.content === undefined ? '' : String(message.content);
            this.message.classList.toggle('velmo__error', !!message.isError);
        }
        if (itemsChanged || !this.tilesDrawn)
            this.renderTiles();
        if (this.footer)
            this.renderFooter();
        if (this.ring)
            this.ring.classList.toggle('velmo__visible', !!props.enableProgressRing && !props.saveMode);
    };

    // A project's own picture where it has one, else the mark of its kind of project.
    function projectMark(project) {
        if (project.imageUrl) {
            var image = element('img', 'velmo__project_image');
            image.src = project.imageUrl;
            return image;
        }
        return element('span', project.pxsUnified ? 'pxc-mark' : 'product-mark');
    }

    ReactComponentRenderer.prototype.renderPicker = function () {
        var self = this;
        var props = this.props;
        var account = props.selectedAccount;
        var project = props.selectedProject;
        clear(this.pickerButton);
        if (project)
            this.pickerButton.appendChild(projectMark(project));
        var label = account && project ? account.name + ' / ' + project.name : '';
        this.pickerButton.appendChild(element('span', 'velmo__picker_label', label));
        this.pickerButton.appendChild(element('span', 'velmo__picker_arrow', '\u25be'));
        this.pickerButton.disabled = !!(props.isLoadingAccounts || props.isLoadingProjects);
        this.pickerButton.classList.toggle('velmo__loading', this.pickerButton.disabled);

        clear(this.pickerList);
        this.pickerList.style.display = this.pickerOpen ? '' : 'none';
        if (!this.pickerOpen)
            return;
        (props.accounts || []).forEach(function (hub) {
            self.pickerList.appendChild(element('div', 'velmo__picker_account', hub.name));
            (props.projects || []).filter(function (p) { return p.accountId === hub.id; }).forEach(function (p) {
                var row = element('div', 'velmo__picker_project');
                if (project && project.id === p.id && project.accountId === hub.id)
                    row.classList.add('velmo__selected');
                row.appendChild(projectMark(p));
                row.appendChild(element('span', '', p.name));
                row.addEventListener('click', function (event) {
                    event.stopPropagation();
                    self.pickerOpen = false;
                    self.renderPicker();
                    self.call('onAccountProjectChanged', { selectedAccount: hub, selectedProject: p });
                });
                self.pickerList.appendChild(row);
            });
        });
    };

    ReactComponentRenderer.prototype.renderTabs = function () {
        var tabs = this.props.navigationTabs || [];
        clear(this.tabs);
        tabs.forEach(function (tab, index) {
            if (index > 0)
                this.tabs.appendChild(element('span', 'velmo__tab_separator', '\u203a'));
            var button = element('button', 'velmo__tab', tab.name);
            button.addEventListener('click', function () {
                if (typeof tab.onClick === 'function')
                    tab.onClick();
            });
            this.tabs.appendChild(button);
        }, this);
        this.tabs.scrollLeft = this.tabs.scrollWidth;
        this.moreTabs.style.display = this.tabs.scrollWidth > this.tabs.clientWidth ? '' : 'none';
    };

    ReactComponentRenderer.prototype.renderChoices = function () {
        var props = this.props;
        if (this.sortChoice && !this.sortChoice.options.length) {
            var sorts = [[SORTS.name, text(props, 'sortByNameText', 'Name (Descending)')],
                         [SORTS.date, text(props, 'sortByDateText', 'Date Modified (Descending)')]];
            sorts.forEach(function (sort) {
                var option = element('option', '', sort[1]);
                option.value = sort[0];
                this.sortChoice.appendChild(option);
            }, this);
            this.sortChoice.value = this.sort;
        }
        var types = Array.isArray(props.supportedFileTypes) && props.supportedFileTypes.length
                        ? props.supportedFileTypes : DEFAULT_FILE_TYPES;
        var key = JSON.stringify(types) + text(props, 'allFileTypesOptionText', '');
        if (key === this.filterKey)
            return;
        this.filterKey = key;
        clear(this.filterChoice);
        var all = element('option', '', text(props, 'allFileTypesOptionText', 'All supported file types'));
        all.value = '';
        this.filterChoice.appendChild(all);
        types.forEach(function (type) {
            var option = element('option', '', type.displayName);
            option.value = String(type.extension).toLowerCase();
            this.filterChoice.appendChild(option);
        }, this);
        if (types.every(function (type) { return String(type.extension).toLowerCase() !== this.filter; }, this))
            this.filter = '';
        this.filterChoice.value = this.filter;
    };

    ReactComponentRenderer.prototype.renderTiles = function () {
        var self = this;
        var props = this.props;
        var pageSize = props.pageSize || 30;
        var items = this.visibleItems().slice(0, pageSize * this.shownPages);
        clear(this.tiles);
        this.tilesDrawn = true;
        items.forEach(function (item) { self.tiles.appendChild(self.buildTile(item)); });
        // A first page that does not fill the view cannot be scrolled: show the next one at once.
        if (this.body.scrollHeight <= this.body.clientHeight && this.body.clientHeight > 0)
            setTimeout(function () { self.showMore(); }, 0);
    };

    ReactComponentRenderer.prototype.buildTile = function (item) {
        var self = this;
        var props = this.props;
        var folder = isFolder(item);
        var permissions = permissionsOf(item);
        var tile = element('div', 'velmo__tile' + (folder ? ' velmo__folder' : ' velmo__file'));
        tile.title = item.name;
        var picture = element('div', 'velmo__tile_picture');
        var icon = element('div', 'velmo__tile_icon ' + (iconClass(item, props.iconCssDictionary) || ''));
        picture.appendChild(icon);
        if (!folder && (item.imageData || item.thumbnailSrc)) {
            var image = element('img', 'velmo__tile_image');
            var tries = 0;
            image.addEventListener('load', function () {
                image.style.display = '';
                icon.style.display = 'none';
            });
            image.addEventListener('error', function () {
                image.style.display = 'none';
                icon.style.display = '';
                if (tries >= THUMBNAIL_TRIES || typeof props.onErrorItem !== 'function')
                    return;
                ++tries;
                tile.dataset.failedLoads = String(tries);
                var source = props.onErrorItem(item, function (again) {
                    if (!again)
                        return;
                    // A new address, so that the failed answer is not taken from a cache.
                    image.src = again + (again.indexOf('?') >= 0 ? '&' : '?') + 'attempt=' + (++reloads);
                });
                if (source)
                    image.src = source;
            });
            image.style.display = 'none';
            image.src = item.imageData ? 'data:image/jpeg;base64,' + item.imageData : item.thumbnailSrc;
            picture.appendChild(image);
        }
        if (item.familyName || item.familyType)
            picture.appendChild(element('div', 'velmo__family_mark ' + ((props.iconCssDictionary || {}).ardelIcon || '')));
        if (!folder && (!permissions.download || props.saveMode))
            picture.appendChild(element('div', 'velmo__tile_veil'));
        if (!folder && isViewOnly(permissions)) {
            var viewOnly = element('div', 'velmo__permission_mark velmo__view_only', '\u25c9');
            viewOnly.title = text(props, 'viewOnlyPermissionTooltip', '');
            picture.appendChild(viewOnly);
        } else if (!folder && isViewAndDownloadOnly(permissions)) {
            var downloadOnly = element('div', 'velmo__permission_mark velmo__download_only', '\u2913');
            downloadOnly.title = text(props, 'viewDownloadOnlyPermissionTooltip', '');
            picture.appendChild(downloadOnly);
        }
        tile.appendChild(picture);
        tile.appendChild(element('div', 'velmo__tile_name', item.familyName || item.name));
        tile.addEventListener('click', function () {
            if (props.saveMode && !folder) {
                self.fileName = nameForSaving(String(item.name));
                self.renderFooter();
            }
            self.call('onClickItem', item);
        });
        return tile;
    };

    ReactComponentRenderer.prototype.renderFooter = function () {
        var props = this.props;
        this.footer.style.display = props.saveMode ? '' : 'none';
        if (!props.saveMode)
            return;
        if (this.fileField.value !== this.fileName)
            this.fileField.value = this.fileName;
        var invalid = hasInvalidCharacter(this.fileName);
        this.invalidText.textContent = invalid
            ? text(props, 'invalidCharactersText', 'One or more of the following invalid characters is being used: ') +
                  INVALID_CHARACTERS.join(' ')
            : '';
        this.invalidText.style.display = invalid ? '' : 'none';
        this.cancelButton.textContent = text(props, 'cancelButtonText', 'Cancel');
        this.cancelButton.disabled = !!(props.cancelOptions && props.cancelOptions.cancelDisabled);
        this.saveButton.textContent = text(props, 'saveButtonText', 'Save');
        this.saveButton.disabled = !this.canSave();
        this.saveButtonHolder.title = props.saveButtonDisabled ? text(props, 'saveButtonDisabledNoPermissionsTooltip', '')
                                                               : '';
    };

    window.velmoComponents = {
        ReactComponentRenderer: ReactComponentRenderer,
        ComponentTypes: Types
    };
})();
