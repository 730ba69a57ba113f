// The bridge between the cloud-documents pages and Velmo: Velmo calls DepotraDocsComponentJSAPI, and the page's
// components call back through the channel object QtDepotraDocsComponentObjectAPI.
(function () {
    'use strict';

    var ComponentTypes = Object.freeze({ GalleryModal: 0, AccountProjectPicker: 1, ContentLibrary: 2 });
    var PageKinds = Object.freeze({ OpenGallery: 0, SaveGallery: 1, ContentLibrary: 2 });

    var pageKind = PageKinds.OpenGallery;
    var renderer = null;
    var pendingThumbnails = {};
    var thumbnailRetryDelay = 8000;

    // Calls made before the channel is ready wait for it.
    var channelObject = null;
    var waitingCalls = [];

    function callVelmo(method) {
        var args = Array.prototype.slice.call(arguments, 1);
        if (!channelObject) {
            waitingCalls.push(function () { callVelmo.apply(null, [method].concat(args)); });
            return;
        }
        if (typeof channelObject[method] === 'function')
            channelObject[method].apply(channelObject, args);
    }

    function setProps(props) {
        if (renderer)
            renderer.setProps(props);
    }

    function emptyTabs() {
        return [{ name: '', onClick: function () {} }];
    }

    function tabsOf(navigation) {
        if (!Array.isArray(navigation))
            return [];
        return navigation.map(function (entry) {
            return { name: entry.name, onClick: function () { handlers.onClickItem(entry); } };
        });
    }

    var handlers = {
        onAccountProjectChanged: function (change) {
            if (!change)
                return;
            if (change.selectedAccount && change.selectedProject) {
                var props = {
                    selectedProject: change.selectedProject,
                    selectedAccount: change.selectedAccount,
                    spinnerEnabled: true,
                    items: [],
                    navigationTabs: emptyTabs(),
                    message: null
                };
                setProps(props);
                callVelmo('OnAccountProjectChanged', JSON.stringify(props));
            } else {
                callVelmo('OnAccountProjectChanged', '');
            }
        },
        onCloseClicked: function () {
            callVelmo('OnCloseClicked');
        },
        onClickItem: function (elementInfo) {
            if (elementInfo.type === 'folders')
                setProps({ spinnerEnabled: true, items: [] });
            else if (pageKind === PageKinds.OpenGallery && elementInfo.permissionObject &&
                     elementInfo.permissionObject.download)
                setProps({ enableProgressRing: true });
            callVelmo('OnClickItem', JSON.stringify(elementInfo));
        },
        onSaveClicked: function (fileName) {
            callVelmo('OnSaveClicked', fileName);
        },
        onErrorItem: function (errorItem, callback) {
            pendingThumbnails[errorItem.id] = function () { callback(errorItem.thumbnailSrc); };
            callVelmo('OnThumbnailError', JSON.stringify(errorItem));
            return '';
        },
        refreshCallBack: function () {
            api.setRefreshUIState();
            callVelmo('OnRefresh');
        },
        onUpDirectoryClicked: function () {
            // Nothing answers this: upward moves go through the breadcrumbs.
            setProps({ spinnerEnabled: true, items: [] });
            callVelmo('OnUpDirectoryClicked');
        }
    };

    var api = {
        initComponent: function (initConfigStr) {
            var config = JSON.parse(initConfigStr);
            pageKind = config.type;
            pendingThumbnails = {};
            if (typeof config.thumbnailRetryDelay === 'number')
                thumbnailRetryDelay = config.thumbnailRetryDelay;

            var old = document.getElementById('DialogReact');
            if (old)
                old.parentNode.removeChild(old);
            var container = document.createElement('div');
            container.id = 'DialogReact';
            container.style.height = '100%';
            document.body.appendChild(container);

            var componentType = pageKind === PageKinds.ContentLibrary ? ComponentTypes.ContentLibrary
                                                                     : ComponentTypes.GalleryModal;
            renderer = new window.velmoComponents.ReactComponentRenderer(componentType, container);

            var props = {
                items: [],
                pageSize: 30,
                visible: true,
                isLoadingAccounts: true,
                isLoadingProjects: true,
                onAccountProjectChanged: handlers.onAccountProjectChanged,
                onCloseClicked: handlers.onCloseClicked,
                onClickItem: handlers.onClickItem,
                onUpDirectoryClicked: handlers.onUpDirectoryClicked,
                onErrorItem: handlers.onErrorItem,
                refreshCallBack: handlers.refreshCallBack,
                headerTitle: config.headerTitle,
                translatedText: config.translatedText,
                quorvaDocsUrl: config.quorvaDocsUrl,
                iconCssDictionary: {
                    defaultIcon: 'icon-thumbnail_DEFAULT',
                    folderIcon: 'icon-thumbnail_FOLDER',
                    ardelIcon: 'icon-ardel_overlay',
                    objIcon: 'icon-thumbnail_OBJ',
                    satIcon: 'icon-thumbnail_SAT',
                    stlIcon: 'icon-thumbnail_STL',
                    skpIcon: 'icon-thumbnail_SKP',
                    tbwIcon: 'icon-thumbnail_TBW',
                    kmxIcon: 'icon-thumbnail_KMX'
                }
            };
            if (pageKind === PageKinds.OpenGallery) {
                props.supportedFileTypes = config.supportedFileTypesList;
            } else if (pageKind === PageKinds.SaveGallery) {
                props.saveMode = true;
                if (config.defaultFilename)
                    props.defaultFileName = config.defaultFilename;
                props.saveButtonCallback = handlers.onSaveClicked;
                props.saveButtonDisabled = true;
                props.cancelOptions = { cancelCallback: handlers.onCloseClicked, cancelDisabled: false };
            } else if (pageKind === PageKinds.ContentLibrary) {
                props.supportedFileTypes = config.supportedFileTypesList;
                props.hasProjectSwitcher = true;
            }
            setProps(props);
        },

        setAccountsAndProjects: function (hubsStr, selectedAccountStr, selectedProjectStr, navigationArrayStr) {
            var hubs = JSON.parse(hubsStr) || [];
            var selectedAccount = JSON.parse(selectedAccountStr);
            var selectedProject = JSON.parse(selectedProjectStr);
            var navigation = JSON.parse(navigationArrayStr);
            var projects = [];
            hubs.forEach(function (hub) {
                (hub.projects || []).forEach(function (project) {
                    project.accountId = hub.id;
                    project.accountName = hub.name;
                    project.pxsUnified = project.type === 'PXC';
                    projects.push(project);
                });
            });
            var both = !!(selectedAccount && selectedProject);
            var props = {
                accounts: hubs,
                projects: projects,
                selectedAccount: selectedAccount,
                selectedProject: selectedProject,
                isLoadingAccounts: false,
                isLoadingProjects: false,
                items: [],
                infoMessage: null,
                spinnerEnabled: both,
                defaultFileName: '',
                navigationTabs: both ? tabsOf(navigation) : emptyTabs(),
                onCloseClicked: handlers.onCloseClicked,
                choosedAccountProject: undefined
            };
            if (both) {
                selectedProject.accountId = selectedAccount.id;
                selectedProject.accountName = selectedAccount.name;
                props.saveButtonDisabled = false;
            }
            setProps(props);
        },

        setItems: function (contentStr, navigationArrayStr, folderPermissionsStr) {
            var content = JSON.parse(contentStr) || {};
            var navigation = JSON.parse(navigationArrayStr);
            var folderPermissions = JSON.parse(folderPermissionsStr) || {};
            var items = [];
            (content.foldersList || []).forEach(function (folder) {
                folder.name = unescape(folder.name);
                items.push(folder);
            });
            (content.filesList || []).forEach(function (file) {
                file.name = unescape(file.name);
                file.thumbnailSrc = file.thumbnailPath;
                items.push(file);
            });
            setProps({
                visible: true,
                items: items,
                message: null,
                saveButtonDisabled: !folderPermissions.upload,
                navigationTabs: tabsOf(navigation),
                spinnerEnabled: false
            });
        },

        displayMessage: function (isError, msg) {
            setProps({
                spinnerEnabled: false,
                enableProgressRing: false,
                message: { isError: isError, content: msg }
            });
        },

        enableSpinner: function (enable) {
            setProps({ spinnerEnabled: enable === 'true' });
        },

        thumbnailRequested: function (itemStr) {
            var item = JSON.parse(itemStr);
            var callback = pendingThumbnails[item.id];
            if (!callback)
                return;
            delete pendingThumbnails[item.id];
            setTimeout(callback, thumbnailRetryDelay);
        },

        setRefreshUIState: function () {
            setProps({ message: null, spinnerEnabled: true, items: [] });
        }
    };

    window.DepotraDocsComponentJSAPI = api;

    new QWebChannel(qt.webChannelTransport, function (channel) {
        channelObject = channel.objects.QtDepotraDocsComponentObjectAPI;
        var calls = waitingCalls;
        waitingCalls = [];
        calls.forEach(function (call) { call(); });
    });
})();
