-- The fundamentals database as it is seeded. Declared types are exact: the
-- query components accept a result column only by its declared type.
-- No primary keys: writers and the provider's scripts append rows and the
-- queries pick the latest DataDate or period. Indexes serve those lookups.
-- Columns whose values the incoming records decide carry no declared type;
-- UpdatedTS holds CURRENT_TIMESTAMP text.
create table tblSecurityIssuers (IssuerId INTEGER, IssuerName TEXT, ClassificationType INTEGER, ClassificationCode TEXT, AnnualType INTEGER, CountryCode TEXT, Active INTEGER);
create table tblSecuritySymbols (SymbolId INTEGER, ExchangeId INTEGER, Symbol TEXT, Occurrence INTEGER, Instrument INTEGER, IssuerId INTEGER, IssuerSymbol TEXT, Active INTEGER);
create table tblFundamentalPeriods (PeriodId INTEGER, AnnualType INTEGER, PeriodType INTEGER, PeriodYear INTEGER, PeriodNumber INTEGER, StartDate REAL, EndDate REAL);
create table tblFundamentalReports (ReportId INTEGER, IssuerId INTEGER, PeriodId INTEGER, DataDate REAL, DataType INTEGER, UpdatedTS TEXT);
create table tblFundamentalData (ReportId INTEGER, ReportTypeId INTEGER, ReportItemId INTEGER, TheValue REAL);
create table tblFundamentalKeys (ReportId INTEGER, ReportTypeId INTEGER, ReportItemId INTEGER, TheValue REAL);
create table tblFundamentalStats (CountryCode TEXT, PeriodType INTEGER, PeriodYear INTEGER, PeriodNumber INTEGER, ReportItemId INTEGER, ReportTypeId INTEGER, StatType INTEGER, StatLevel INTEGER, StatCode TEXT, TheValue REAL);
create table tblFundamentalBenchmarks (ReportId INTEGER, ReportTypeId INTEGER, ReportItemId INTEGER, TestResult INTEGER);
create table tblFundamentalReportTypes (ReportTypeId INTEGER, ReportTypeName TEXT, Active INTEGER);
create table tblFundamentalReportItems (ReportTypeId INTEGER, ReportItemId INTEGER, ItemName TEXT, DataFormat TEXT, DisplayFormat TEXT, Benchmark TEXT, Active INTEGER);
create table tblCurrentReportItems (ReportTypeId INTEGER, ReportItemId INTEGER, FeatureId INTEGER);
create table tblRatioGroups (RatioGroupId INTEGER, RatioGroupName TEXT, Active INTEGER);
create table tblRatioItems (RatioGroupID INTEGER, RatioReportItemID INTEGER);
create table tblAnalysis (AnalysisId INTEGER, AnalysisName TEXT, Author TEXT, Description TEXT, Photo BLOB, Active INTEGER);
create table tblAnalysisGroup (GroupId INTEGER, AnalysisId INTEGER);
create table tblAnalysisCriterias (CriteriaId INTEGER, AnalysisId INTEGER, CriteriaName TEXT, CriteriaDesc BLOB, ThresholdPass REAL, Tag INTEGER);
create table tblAnalysisCriteriaValues (CriteriaId INTEGER, DataDate REAL, Value1 REAL, Value2 REAL, UpdatedTS TEXT);
create table tblAnalysisData (IssuerId INTEGER, DataDate REAL, CriteriaId INTEGER, Value1 REAL, Value2 REAL, Status INTEGER);
create table tblAnalysisScores (IssuerId INTEGER, DataDate REAL, AnalysisId INTEGER, Score INTEGER, Rank INTEGER, UpdatedTS TEXT);
create table tblBrokerRecommendations (IssuerId INTEGER, RecNo INTEGER, RecCon REAL, RecTxt TEXT, DataDate REAL);
create table tblForecastValues (IssuerId INTEGER, DataDate REAL, F1YR REAL, F2YR REAL, F1MN REAL, F2MN REAL, F3MN REAL, F4MN REAL, F5MN REAL, DPS1 REAL, DPS2 REAL, DPS3 REAL, DPS4 REAL, DPS5 REAL, SAL1 REAL, F1FD12 REAL, I1MN REAL, I2MN REAL, I3MN REAL, I4MN REAL);
create table tblStreetEvents (EventID INTEGER, IssuerId INTEGER, TickerSymbol TEXT, IssuerName TEXT, CountryCode TEXT, ExchangeId INTEGER, StartDate REAL, IsStartDateEstimated INTEGER, EventType INTEGER, EventName TEXT, TheValue REAL, URL TEXT, Details, EventStatus INTEGER, UpdatedTS TEXT);
create table tblStreetEventTypes (EventTypeId INTEGER, EventTypeName TEXT);
create table tblStreetEventTouchPoints (IssuerID INTEGER, EventID INTEGER, TouchPointType INTEGER, URLType INTEGER, URLFormat INTEGER, URL TEXT, Sponsor TEXT, Phone TEXT, Location TEXT, Password TEXT, StartDate REAL, IsStartDateEstimated INTEGER, EndDate REAL, IsEndDateEstimated INTEGER, Description TEXT);
create table tblStreetEventEconomics (IssuerID INTEGER, EventID INTEGER, EconomicsName TEXT, ReleasedFor TEXT, EventDefinition TEXT);
create table tblStreetEventEconomicDetails (IssuerID INTEGER, EventID INTEGER, DetailName TEXT, Actual TEXT, Consensus TEXT, Prefix TEXT, Suffix TEXT, Status TEXT, IsPrimaryValue INTEGER);
create table tblStreetEventSplits (IssuerID INTEGER, EventID INTEGER, PaymentDate REAL, IsPaymentDateEstimated INTEGER, RecordDate REAL, IsRecordDateEstimated INTEGER, ExDistributionDate REAL, IsExDistributionDateEstimated INTEGER, SplitRatio REAL, SecuritySymbol TEXT, Description TEXT);
create table tblStreetEventDividends (IssuerID INTEGER, EventID INTEGER, DeclarationDate, IsDeclarationDateEstimated, PaymentDate REAL, IsPaymentDateEstimated INTEGER, RecordDate, IsRecordDateEstimated, ExDividendDate, IsExDividendDateEstimated, PaymentAmount REAL, PaymentCurrencyCode TEXT, AnnualizedPaymentAmount, AnnualizedCurrenceCode, SecuritySymbol TEXT, Description TEXT);
create table tblStreetEventIPO (IssuerID INTEGER, EventID INTEGER, ExpPriceLowAmount REAL, LowCurrencyCode, ExpPriceHighAmount REAL, HighCurrencyCode, OfferingSizeAmount REAL, FilingDate REAL, IsFilingDateEstimated INTEGER, Exchange TEXT, FormField TEXT, LeadUnderCompany TEXT, NumberOfShares INTEGER, BusinessDescription TEXT, ProposedTicker TEXT);
create table tblStreetEventSupportingItems (IssuerID INTEGER, EventID INTEGER, Password TEXT, Description TEXT, URL TEXT, URLFormat INTEGER, URLType INTEGER);
create table tblRequestHistory (SymbolId INTEGER, ExchangeId INTEGER, CallType INTEGER, LastRequestDateTime REAL);
create table tblEventHistory (DayDate INTEGER, CallType INTEGER, IssuerId INTEGER, LastRequestDateTime REAL);
create table tblFileVersion (Version INTEGER);
insert into tblFileVersion (Version) values (1);

create index ixSecuritySymbols on tblSecuritySymbols (Symbol, ExchangeId);
create index ixSecuritySymbolsIssuer on tblSecuritySymbols (IssuerId);
create index ixSecurityIssuers on tblSecurityIssuers (IssuerId);
create index ixFundamentalPeriods on tblFundamentalPeriods (PeriodId);
create index ixFundamentalReports on tblFundamentalReports (IssuerId, PeriodId);
create index ixFundamentalReportsId on tblFundamentalReports (ReportId);
create index ixFundamentalData on tblFundamentalData (ReportId, ReportTypeId, ReportItemId);
create index ixFundamentalKeys on tblFundamentalKeys (ReportId, ReportTypeId, ReportItemId);
create index ixFundamentalStats on tblFundamentalStats (ReportItemId, ReportTypeId, PeriodYear);
create index ixFundamentalBenchmarks on tblFundamentalBenchmarks (ReportId, ReportItemId);
create index ixAnalysisData on tblAnalysisData (IssuerId, CriteriaId);
create index ixAnalysisScores on tblAnalysisScores (IssuerId, AnalysisId);
create index ixBrokerRecommendations on tblBrokerRecommendations (IssuerId);
create index ixForecastValues on tblForecastValues (IssuerId);
create index ixStreetEvents on tblStreetEvents (IssuerId, StartDate);
create index ixRequestHistory on tblRequestHistory (SymbolId, ExchangeId, CallType);
create index ixEventHistory on tblEventHistory (DayDate, CallType, IssuerId);
