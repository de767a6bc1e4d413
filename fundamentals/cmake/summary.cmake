# What the summary page's lists show: the volume leaders of a downloaded
# result and the stock screenings of the pre-computed list catalogue.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../SummaryPageLists.cpp)
list(APPEND MIVO_DEPS mivo_online mivo_scanner)
