# The automatic update's address split, listing and texts, the update
# signature check, the connection dialogs' checks and the ASCII export
# wizard's mappings, without widgets.
mivo_test(test_online_update_rules SOURCES UpdateAndSettingsRulesTest.cpp LIBS mivo_online)
