#pragma once
// The game's fixed texts: names of scenes, layers, tags, tables, files, keys, resources, clips,
// objects and the format patterns the screens fill. The game's scripts and the tools that write
// its bundle read them from here, so content and code never disagree. A stored name never changes
// once a build has written it (saved files and preference keys are read back by later builds).
// Plain C++ (no runtime types), so tools include it too.

namespace Game::Literals
{

// ---- Scenes (build-settings order: boot, loading, main, first stage, lobby, entry, intro, presentation)
inline constexpr const char* kSceneBoot = "level0";
inline constexpr const char* kSceneLoading = "Loading";
inline constexpr const char* kSceneMain = "Main";
// The level scene of level number N (GameState.LoadLevelScene).
inline constexpr const char* kSceneStagePattern = "Stage%d";
inline constexpr const char* kSceneStage1 = "Stage1";
inline constexpr const char* kSceneLobby = "Lobby";
inline constexpr const char* kSceneEntry = "Entry";
inline constexpr const char* kSceneIntro = "Intro";
// The presentation components' test scene, not on the run's path.
inline constexpr const char* kScenePresentation = "Presentation";
inline constexpr const char* kSceneEffects = "Effects";
inline constexpr const char* kSceneFacets = "Facets";
// The six fixed loads of SceneLoader, in order.
inline constexpr const char* kSceneLoaderScenes[6] = {kSceneBoot, kSceneLoading, kSceneMain,
                                                      kSceneLobby, kSceneEntry,   kSceneIntro};

// ---- Tags and layers
inline constexpr const char* kTagCanvasRoot = "CanvasRoot";
inline constexpr const char* kLayerGround = "Ground";
// The unit layers, named after the unit-layer enumeration's members (family tags 0, 1, 2).
inline constexpr const char* kLayerCreature = "Creature";
inline constexpr const char* kLayerActor = "Actor";
inline constexpr const char* kLayerFollower = "Follower";
// Taps on it open no joystick; the share panel and the ray test of RaycastUtil use it too.
inline constexpr const char* kLayerTapBlocking = "TapBlocking";
inline constexpr const char* kLayerPreview = "Preview";
// Projectiles and trigger relays.
inline constexpr const char* kLayerTrigger = "Trigger";

// ---- Built-in tables: resource names (text assets), in DataTableRegistry.LoadAll's order
inline constexpr const char* kTableCreature = "CreatureTable";         // further table 1
inline constexpr const char* kTableAction = "ActionTable";             // further table 2
inline constexpr const char* kTableActorKind = "ActorKindTable";       // further table 3
inline constexpr const char* kTableText = "TextTable";
inline constexpr const char* kTableSpawn = "SpawnTable";               // further table 4
inline constexpr const char* kTableFollower = "FollowerTable";         // further table 5
inline constexpr const char* kTableStage = "StageTable";               // composite records
inline constexpr const char* kTableSpawnPoint = "SpawnPointTable";     // further table 6
inline constexpr const char* kTableItem = "ItemTable";
inline constexpr const char* kTableConstant = "ConstantTable";
inline constexpr const char* kTableLevel = "LevelTable";
inline constexpr const char* kTableUnitKind = "UnitKindTable";         // further table 7
inline constexpr const char* kTableItemList = "ItemListTable";         // further table 8
inline constexpr const char* kTableLabelledValue = "LabelledValueTable"; // further table 9
// The six tables DataTableRegistry.SaveAll writes under other names than their resources; the
// other six written use the resource names above.
inline constexpr const char* kTableSaveText = "TextTableOut";
inline constexpr const char* kTableSaveSpawn = "SpawnTableOut";
inline constexpr const char* kTableSaveFollower = "FollowerTableOut";
inline constexpr const char* kTableSaveStage = "StageTableOut";
inline constexpr const char* kTableSaveCreature = "CreatureTableOut";
inline constexpr const char* kTableSaveActorKind = "ActorKindTableOut";
// Sheet names of DataTableRegistry.BuildFromRows, in its comparison order.
inline constexpr const char* kSheetNames[12] = {"Text",  "Spawn",    "Follower", "UnitKind",
                                                "Level", "Stage",    "ActorKind", "Creature",
                                                "Item",  "Constant", "ItemList", "LabelledValue"};

// ---- Table file access: how a folder and a name become a path
// Tables written back go into the tools output folder as "<folder>/<name>.bytes".
inline constexpr const char* kDataFileExtension = ".bytes";
// Saved records: "<persistent data folder>/<name>.sav".
inline constexpr const char* kPersistentFileExtension = ".sav";
// XmlTableIO.CreateWriter: "<data folder>/<name>.xml".
inline constexpr const char* kXmlFilePrefix = "/";
inline constexpr const char* kXmlFileSuffix = ".xml";
// The environment setting naming the tools output folder that tables and XML documents are
// written into (never the bundle); unset, nothing is written.
inline constexpr const char* kToolsOutputSetting = "TOVRA_TOOLS_OUTPUT";

// ---- Saved files (persistent data folder) and their entries
inline constexpr const char* kFilePlayerData = "PlayerData";
inline constexpr const char* kFileCreatureSave = "CreatureSave";
inline constexpr const char* kFileLevelProgress = "LevelProgress";
// The fixed data files of the progress service; the player slot uses kFilePlayerData.
inline constexpr const char* kFileSlotA = "SlotA";
inline constexpr const char* kFileItemSlot = "ItemSlot";
inline constexpr const char* kFileSlotD = "SlotD";
// Entries: the version entry of every save file and data section, then each record's own.
inline constexpr const char* kKeyVersion = "version";
inline constexpr const char* kKeyLevel = "level";
inline constexpr const char* kKeyCurrency = "currency";
inline constexpr const char* kKeyCounterB = "counterB";
// Also the text-row key of the actor kind record's value.
inline constexpr const char* kKeyCounterE = "counterE";
inline constexpr const char* kKeyCounterF = "counterF";
inline constexpr const char* kKeyTally[4] = {"tally0", "tally1", "tally2", "tally3"};
inline constexpr const char* kKeySelectedId = "selectedId";
inline constexpr const char* kKeyOwnedIds = "ownedIds";
inline constexpr const char* kKeySelectedLevel = "selectedLevel";
inline constexpr const char* kKeySectionValue = "value";
inline constexpr const char* kKeySectionIds = "ids";
inline constexpr const char* kKeySectionList = "list";
// Keys of a constant-table text row (TypedValue's text-map form), and the row's type code (9 or 13).
inline constexpr const char* kKeyTypedValueId = "id";
inline constexpr const char* kKeyTypedValueValue = "value";
inline constexpr const char* kColumnTypeCode = "typeCode";

// ---- Text-row columns of the data tables (one column per field; shared where a field is shared)
// Every record's id, and the name text id of item, item list, labelled value and composite records.
inline constexpr const char* kColumnId = "id";
inline constexpr const char* kColumnNameTextId = "nameTextId";
// LevelRecord.
inline constexpr const char* kColumnLevel = "level";
inline constexpr const char* kColumnThreshold = "threshold";
inline constexpr const char* kColumnSecondValue = "secondValue";
inline constexpr const char* kColumnThirdValue = "thirdValue";
inline constexpr const char* kColumnIntegerValue = "integerValue";
inline constexpr const char* kColumnFourthValue = "fourthValue";
// The lettered integers of item list, composite and item records, and the floats beside them.
inline constexpr const char* kColumnValueA = "valueA";
inline constexpr const char* kColumnValueB = "valueB";
inline constexpr const char* kColumnValueC = "valueC";
inline constexpr const char* kColumnValueD = "valueD";
inline constexpr const char* kColumnValueE = "valueE";
inline constexpr const char* kColumnValueF = "valueF";
inline constexpr const char* kColumnValueG = "valueG";
inline constexpr const char* kColumnValueH = "valueH";
inline constexpr const char* kColumnValueI = "valueI";
inline constexpr const char* kColumnValueJ = "valueJ";
inline constexpr const char* kColumnAmount = "amount";
inline constexpr const char* kColumnFactor = "factor";
// ItemListRecord's two entries: the column name followed by the entry's number (1 or 2).
inline constexpr const char* kColumnEntryItemPrefix = "entryItem";
inline constexpr const char* kColumnEntryAmountPrefix = "entryAmount";
// LabelledValueRecord (its label text id is in the name-text column).
inline constexpr const char* kColumnValue = "value";
// CompositeRecord; its lists and weighted entries take numbered columns (1 to 10, and 1 and 2).
inline constexpr const char* kColumnName = "name";
inline constexpr const char* kColumnFirstListPrefix = "firstList";
inline constexpr const char* kColumnSecondListPrefix = "secondList";
inline constexpr const char* kColumnWeightedFirstPrefix = "weightedFirst";
inline constexpr const char* kColumnWeightedSecondPrefix = "weightedSecond";
inline constexpr const char* kColumnWeightedThirdPrefix = "weightedThird";
inline constexpr const char* kColumnWeightPrefix = "weight";
inline constexpr const char* kColumnFlag = "flag";
inline constexpr const char* kColumnSecondFactor = "secondFactor";
inline constexpr const char* kColumnTextValue = "textValue";
// ItemRecord.
inline constexpr const char* kColumnSecondTextId = "secondTextId";
inline constexpr const char* kColumnKind = "kind";
inline constexpr const char* kColumnKindValue = "kindValue";
inline constexpr const char* kColumnFirstText = "firstText";
inline constexpr const char* kColumnSecondText = "secondText";
inline constexpr const char* kColumnThirdText = "thirdText";
inline constexpr const char* kColumnCategory = "category";
// UnitDataRecord and the records built on it.
inline constexpr const char* kColumnValue2 = "value2";
inline constexpr const char* kColumnValue3 = "value3";
inline constexpr const char* kColumnText1 = "text1";
inline constexpr const char* kColumnSpeed = "speed";
inline constexpr const char* kColumnRadiusFactor = "radiusFactor";
inline constexpr const char* kColumnReachFactor = "reachFactor";
inline constexpr const char* kColumnText2 = "text2";
// Texts 1 to 4 of unit kind records and of the text table's entries (Korean, Japanese, default,
// Chinese) take the same four columns.
inline constexpr const char* kColumnText3 = "text3";
inline constexpr const char* kColumnText4 = "text4";
// CreatureRecord: its fields, and the two pair-key patterns filled with the skill's number (1 to 3).
inline constexpr const char* kColumnSizeMargin = "sizeMargin";
inline constexpr const char* kColumnListIndex = "listIndex";
inline constexpr const char* kColumnSkillFirstPattern = "skillFirst{0}";
inline constexpr const char* kColumnSkillSecondPattern = "skillSecond{0}";
// SpawnTableRow: entry n (1 to 20) takes the column names followed by n; its weight takes the
// composite record's numbered weight column.
inline constexpr const char* kColumnSpawnRecordPrefix = "recordId";
inline constexpr const char* kColumnSpawnKindPrefix = "kind";
// ActorKindRecord (valueB and valueD take the lettered columns; its value, the run score, takes the
// key of PlayerData's counterE), and its key pairs 1 to 3: the prefixes followed by the number.
inline constexpr const char* kColumnActorKind = "actorKind";
inline constexpr const char* kColumnPatternCode = "patternCode";
inline constexpr const char* kColumnTraitCode = "traitCode";
inline constexpr const char* kColumnEffectCode = "effectCode";
inline constexpr const char* kColumnSpawnTableId = "spawnTableId";
inline constexpr const char* kColumnAppearanceId = "appearanceId";
inline constexpr const char* kColumnPairFirstPrefix = "pairFirst";
inline constexpr const char* kColumnPairSecondPrefix = "pairSecond";
// UnitKindRecord (its name text id takes the shared column, its texts texts 1 to 4); its extra
// values 1 and 2: the prefix followed by the number.
inline constexpr const char* kColumnPrimaryKey = "primaryKey";
inline constexpr const char* kColumnSecondaryKey = "secondaryKey";
inline constexpr const char* kColumnDescriptionTextId = "descriptionTextId";
inline constexpr const char* kColumnValue1 = "value1";
inline constexpr const char* kColumnValue4 = "value4";
inline constexpr const char* kColumnValue5 = "value5";
inline constexpr const char* kColumnValue6 = "value6";
inline constexpr const char* kColumnValue7 = "value7";
inline constexpr const char* kColumnValue8 = "value8";
inline constexpr const char* kColumnValue9 = "value9";
inline constexpr const char* kColumnValue10 = "value10";
inline constexpr const char* kColumnExtraValuePrefix = "extraValue";
// ThreeIntRecord (its first value is the id).
inline constexpr const char* kColumnSecond = "second";
inline constexpr const char* kColumnThird = "third";

// ---- Preference store keys
inline constexpr const char* kPrefMusicVolume = "MusicVolume";
inline constexpr const char* kPrefSoundVolume = "SoundVolume";
inline constexpr const char* kPrefGuide = "GuidePending";
inline constexpr const char* kPrefRate = "RatePending";
inline constexpr const char* kPrefRedeemed1 = "Redeemed1";
inline constexpr const char* kPrefRedeemed2 = "Redeemed2";
inline constexpr const char* kPrefRewardedVideoShown = "RewardedVideoShown";
// The page scroller's default key, shared with the model picker.
inline constexpr const char* kPrefFrontPage = "FrontPage";
// The plain page scroller's default key.
inline constexpr const char* kPrefPlainFrontPage = "PlainFrontPage";
inline constexpr const char* kPrefToggleItemSuffix = "_On";
inline constexpr const char* kPrefLanguage = "Language";
inline constexpr const char* kPrefColourShopMoney = "ColourShopMoney";
inline constexpr const char* kPrefColourShopSelected = "ColourShopSelected";
inline constexpr const char* kPrefServiceCount = "ServiceCount";
inline constexpr const char* kPrefServiceState = "ServiceState";

// ---- The settings text asset (values are content, never compiled in)
inline constexpr const char* kSettingsAsset = "Settings/GameSettings";
inline constexpr const char* kSettingAdsId = "adsId";
inline constexpr const char* kSettingLeaderboardId = "leaderboardId";
inline constexpr const char* kSettingRateUrl = "rateUrl";
inline constexpr const char* kSettingLinkUrl = "linkUrl";
inline constexpr const char* kSettingTextD = "textD";
inline constexpr const char* kSettingTextE = "textE";
inline constexpr const char* kSettingLoginUrl = "loginUrl";
inline constexpr const char* kSettingEightValueUrl = "eightValueUrl";
inline constexpr const char* kSettingFourValueUrl = "fourValueUrl";
inline constexpr const char* kSettingRedeemCode1 = "redeemCode1";
inline constexpr const char* kSettingRedeemCode2 = "redeemCode2";
inline constexpr const char* kSettingAchievementIds[5] = {"achievement0", "achievement1", "achievement2",
                                                          "achievement3", "achievement4"};

// ---- Web service form keys and the fixed posted text
inline constexpr const char* kFormLoginKeys[3] = {"login1", "login2", "login3"};
inline constexpr const char* kFormEightValueKeys[8] = {"ev1", "ev2", "ev3", "ev4", "ev5", "ev6", "ev7", "ev8"};
inline constexpr const char* kFormFourValueKeys[5] = {"fv1", "fv2", "fv3", "fv4", "fv5"};
inline constexpr const char* kFormFixedText = "tovra";
inline constexpr const char* kWebUserIdKey = "userId";

// ---- Names of objects the game creates
inline constexpr const char* kObjectSceneLoader = "SceneLoader";
inline constexpr const char* kObjectAdDisplayManager = "AdDisplayManager";
inline constexpr const char* kAdSlotSeparator = "/";
inline constexpr const char* kObjectGameServiceManager = "GameServiceManager";
inline constexpr const char* kObjectProgressService = "ProgressService";
inline constexpr const char* kObjectPersistentObject = "PersistentObject";
inline constexpr const char* kObjectPermissionPrompt = "PermissionPrompt";
inline constexpr const char* kObjectMobileServices = "MobileServicesManager";
inline constexpr const char* kObjectScreenWatcher = "ScreenWatcher";
inline constexpr const char* kObjectUnitRoot = "Units";
inline constexpr const char* kObjectEffectRoot = "Effects";
inline constexpr const char* kObjectProjectileRoot = "Projectiles";
inline constexpr const char* kObjectSoundRoot = "Sounds";
inline constexpr const char* kObjectMusic = "Music";
inline constexpr const char* kObjectClick = "Click";
inline constexpr const char* kObjectSoundPool = "SoundPool";
inline constexpr const char* kObjectPlaneMesh = "Plane";
// A unit object's name: the unit-layer member name, then its instance id.
inline constexpr const char* kUnitObjectNamePattern = "{0}_{1}";

// ---- Unit content: shader, attachment children, markers
inline constexpr const char* kShaderUnit = "Game/Unit";
inline constexpr const char* kPropertyMainTexture = "_MainTex";
inline constexpr const char* kPropertyTint = "_TintColor";
inline constexpr const char* kPropertyFade = "_Fade";
// Child names of attachment indices 1 to 15; null where an index has no child (1 is the unit itself).
inline constexpr const char* kAttachmentNames[16] = {
    nullptr,   nullptr,  nullptr,    "Head",    "Mouth",  "Tail", nullptr,  "Back",
    "Neck",    "FaceL",  "FaceR",    "Feet",    nullptr,  "Base", "Point",  "Top"};
inline constexpr const char* kPrefabGroundMarker = "Markers/Ground";
inline constexpr const char* kPrefabSecondMarker = "Markers/Second";
inline constexpr const char* kPrefabThirdMarker = "Markers/Third";
// The child a unit's model may carry that the result screen's preview hides.
inline constexpr const char* kObjectExtraPart = "ExtraPart";
// The prey prefabs a player creature of record 13 (A) or 12 (B) sees instead.
inline constexpr const char* kPrefabPreyAlternativeA = "Actors/PreyA";
inline constexpr const char* kPrefabPreyAlternativeB = "Actors/PreyB";
// The texture property an appearance sets on a unit's first material.
inline constexpr const char* kPropertyAppearanceTexture = "_MainTex";

// ---- Animation clips of the units (the relay's eight, then the action player's moving clip)
inline constexpr const char* kClipRun = "Run";
inline constexpr const char* kClipIdle = "Idle";
inline constexpr const char* kClipGrow = "Grow";
inline constexpr const char* kClipMiss = "Miss";
inline constexpr const char* kClipCaught = "Caught";
inline constexpr const char* kClipReaction = "Reaction";
inline constexpr const char* kClipActorLoop = "ActorLoop";
inline constexpr const char* kClipDeath = "Death";
inline constexpr const char* kClipMoving = "Moving";
// Screens' clips and the result preview's animator states.
inline constexpr const char* kClipMenuTransition = "MenuTransition";
inline constexpr const char* kClipRedeemError = "RedeemError";
inline constexpr const char* kStatePreviewShow = "Show";
inline constexpr const char* kStatePreviewCheers[2] = {"Cheer1", "Cheer2"};

// ---- Effects (prefab paths handed to the named-object spawner)
inline constexpr const char* kEffectHold = "Effects/Hold";
inline constexpr const char* kEffectInvertControls = "Effects/InvertControls";
inline constexpr const char* kEffectSlowAll = "Effects/SlowAll";
inline constexpr const char* kEffectSpeedBoost = "Effects/SpeedBoost";
inline constexpr const char* kEffectErraticSpeed = "Effects/ErraticSpeed";
inline constexpr const char* kEffectSizeBoost = "Effects/SizeBoost";
inline constexpr const char* kEffectEndingWarning = "Effects/EndingWarning";
inline constexpr const char* kEffectLevelUp = "Effects/LevelUp";
inline constexpr const char* kEffectGrow = "Effects/Grow";
inline constexpr const char* kEffectTransformation = "Effects/Transformation";
inline constexpr const char* kEffectEntry = "Effects/Entry";
inline constexpr const char* kEffectPickup = "Effects/Pickup";
inline constexpr const char* kEffectRise[3] = {"Effects/Rise1", "Effects/Rise2", "Effects/Rise3"};
inline constexpr const char* kEffectFadeAway = "Effects/FadeAway";
// The follower respawn after a scene change.
inline constexpr const char* kEffectRespawn = "Effects/Respawn";

// ---- Sounds (resource paths of audio clips)
inline constexpr const char* kSoundClick = "Sounds/Click";
inline constexpr const char* kSoundMusic = "Sounds/Music";
inline constexpr const char* kSoundMiss = "Sounds/Miss";
inline constexpr const char* kSoundSnap = "Sounds/Snap";
inline constexpr const char* kSoundCaught = "Sounds/Caught";
inline constexpr const char* kSoundTransformation = "Sounds/Transformation";
inline constexpr const char* kSoundZone = "Sounds/Zone";

// ---- UI prefabs
inline constexpr const char* kPrefabPopup = "UI/Popup";
inline constexpr const char* kPrefabWaitingIndicator = "UI/WaitingIndicator";
inline constexpr const char* kPrefabCurrencyOfferPanel = "UI/CurrencyOfferPanel";
inline constexpr const char* kPrefabGuidePanel = "UI/GuidePanel";
inline constexpr const char* kPrefabTextPairRow = "UI/TextPairRow";
inline constexpr const char* kPrefabItemSlotRow = "UI/ItemSlotRow";
inline constexpr const char* kPrefabMakeItemRow = "UI/MakeItemRow";
inline constexpr const char* kPrefabMiniMapMarker = "UI/MiniMapMarker";
inline constexpr const char* kPrefabInfoPanel = "UI/InfoPanel";

// ---- Shaders and their properties chosen with the game's content
inline constexpr const char* kShaderCarouselTinted = "Game/CarouselTinted";
inline constexpr const char* kShaderCarouselFaded = "Game/CarouselFaded";
inline constexpr const char* kPropertyCarouselTint = "_TintColor";
inline constexpr const char* kPropertyCarouselFade = "_Fade";
// The image-effect shaders the game bundle writes.
inline constexpr const char* kShaderBloom = "Game/Bloom";
inline constexpr const char* kShaderScreenBlend = "Game/ScreenBlend";
inline constexpr const char* kPropertyEffectTint = "_TintColor";
inline constexpr const char* kPropertyEffectParameters = "_Parameters";
inline constexpr const char* kPropertyGlowTexture = "_GlowTex";
inline constexpr const char* kPropertyEffectFloats[3] = {"_Amount", "_ParameterA", "_ParameterB"};
inline constexpr const char* kPropertyBlendTexture = "_BlendTex";
inline constexpr const char* kKeywordBlendModes[4] = {"BLEND_MODE_0", "BLEND_MODE_1", "BLEND_MODE_2",
                                                      "BLEND_MODE_3"};
// The shader-family drivers: the two name fragments a driven shader's name holds, and the
// properties and keywords each driver writes.
inline constexpr const char* kDriverSettingsFragments[2] = {"Game/", "Settings"};
inline constexpr const char* kDriverSettingsColors[4] = {"_ColorA", "_ColorB", "_ColorC", "_ColorD"};
inline constexpr const char* kDriverSettingsFloats[4] = {"_FloatA", "_FloatB", "_FloatC", "_FloatD"};
inline constexpr const char* kDriverSettingsKeyword = "SETTINGS_ON";
inline constexpr const char* kDriverOrientationFragments[2] = {"Game/", "Oriented"};
inline constexpr const char* kDriverOrientationForward = "_ForwardAxis";
inline constexpr const char* kDriverOrientationUp = "_UpAxis";
inline constexpr const char* kDriverOrientationRight = "_RightAxis";
inline constexpr const char* kDriverOrientationKeyword = "ORIENTED_ON";
inline constexpr const char* kDriverPositionFragments[2] = {"Game/", "Positioned"};
inline constexpr const char* kDriverPositionPosition = "_DriverPosition";
inline constexpr const char* kDriverPositionFloat = "_DriverFloat";
inline constexpr const char* kDriverPositionTexture = "_DriverTex";
inline constexpr const char* kDriverPositionKeyword = "POSITIONED_ON";

// ---- Texts the screens show (formats follow the runtime's composite format)
inline constexpr const char* kTextPlaceholderPrefix = "#";
// Where a unit word of the grouped amounts (text table entries 1 to 4) takes its group's value.
inline constexpr const char* kTextValuePlaceholder = "{0}";
inline constexpr const char* kFormatNumber = "{0:N0}";
inline constexpr const char* kFormatScreenTime = "{0:F1}";
inline constexpr const char* kFormatHudTime = "{0:00}:{1:00}:{2:00}";
inline constexpr const char* kFormatHudCount = "{0}";
inline constexpr const char* kFormatCountdown = "{0:00}:{1:00}";
inline constexpr const char* kFormatRewardedVideoWait = "{0:00}:{1:00}";
inline constexpr const char* kFormatOfferCaption = "+{0}";
inline constexpr const char* kFormatVersion = "v{0}";
inline constexpr const char* kFormatItemNumber = "No.{0}";
inline constexpr const char* kFormatPage = "{0}/{1}";
inline constexpr const char* kFormatMakeCount = "{0}/{1}";
inline constexpr const char* kFormatFrameRateLine = "FPS {0:F1} avg {1:F1} min {2:F1} max {3:F1}";
inline constexpr const char* kFormatMemoryLine =
    "Heap {0:F0}/{1:F0} KB ({2:F1}%) Engine {3:F0}/{4:F0} KB ({5:F1}%)";
inline constexpr const char* kFpsLabelPrefix = "FPS ";
inline constexpr const char* kFpsLabelPaused = "Paused";
inline constexpr const char* kFpsWindowSuffix = " fps";
inline constexpr const char* kFpsWindowFormatLead = "F";
inline constexpr const char* kShareText = "Come and play!";
inline constexpr const char* kAnalyticsBuyEvent = "shop_buy";
inline constexpr const char* kEventMenuLeaderboards = "menu_leaderboards";
inline constexpr const char* kEventMenuLink = "menu_link";
inline constexpr const char* kEventMenuRate = "menu_rate";
inline constexpr const char* kEventMenuVideo = "menu_video";
inline constexpr const char* kEventMenuGift = "menu_gift";
inline constexpr const char* kSignInFailedTitle = "Game Center";
inline constexpr const char* kSignInFailedMessage = "Sign-in failed.";
inline constexpr const char* kPickerOpenText = "Close";
inline constexpr const char* kPickerClosedText = "Choose";
inline constexpr const char* kColourShopOwnedText = "Owned";
inline constexpr const char* kColourShopCurrencySuffix = " coins";
inline constexpr const char* kColourShopValuePrefix = "x";
inline constexpr const char* kColourShopValueSuffix = "";
inline constexpr const char* kCarouselLockedText = "Locked";
inline constexpr const char* kCarouselNotEnoughPointsText = "Not enough points";
inline constexpr const char* kCarouselAlreadyUnlockedText = "Already unlocked";
inline constexpr const char* kServiceCountPrefix = "Count: ";
inline constexpr const char* kServiceStateTexts[2] = {"Ready", "Waiting"};
inline constexpr const char* kServiceIdentifiers[2] = {"leaderboard", "achievements"};
// The operation a texture toggle schedules after a click.
inline constexpr const char* kTextureToggleRestore = "Unhighlight";
// ResourceUtil.ResourcesRelativePath: the folder segment that starts a resource path (lower case,
// as the path is lower-cased before the comparison), and the separator.
inline constexpr const char* kResourcesSegment = "resources";
inline constexpr const char* kPathSeparator = "/";

} // namespace Game::Literals
